// Why the Qt serial port could not open a pseudo-terminal: a device this user may
// not read and write is a fault the user can mend (join the dialout group); a
// port that another program holds is not, though Qt names both a PermissionError.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/SerialPort.h"
#include "qt/QtSerialPort.h"
#include "simapp/Pty.h"

namespace kx5 {

// For gtest's messages; found by argument lookup, so in the type's namespace.
void PrintTo(PortFault fault, std::ostream* os) {
  *os << (fault == PortFault::NoPermission ? "NoPermission" : "Other");
}

namespace {

// Opens the port and answers the fault it raised; nullopt when it opened.
std::optional<PortFault> openFault(QtSerialPort& port, const std::string& path) {
  try {
    port.open(path);
    return std::nullopt;
  } catch (const SerialPortError& error) {
    return error.fault();
  }
}

TEST(PortFaultTest, DeviceTheUserMayNotOpenIsAPermissionFault) {
  simapp::Pty pty;
  ASSERT_EQ(::chmod(pty.slavePath().c_str(), 0), 0);
  // Root opens whatever it likes: the port is tried by an ordinary user, in a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
    QtSerialPort port;
    const auto fault = openFault(port, pty.slavePath());
    _exit(!fault ? 11 : *fault == PortFault::NoPermission ? 0 : 12);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no ordinary user, 11: the port opened, 12: another fault";
}

TEST(PortFaultTest, PortHeldByAnotherIsNotAPermissionFault) {
  simapp::Pty pty;
  QtSerialPort first;
  ASSERT_EQ(openFault(first, pty.slavePath()), std::nullopt);
  QtSerialPort second;
  EXPECT_EQ(openFault(second, pty.slavePath()), PortFault::Other);
}

}  // namespace
}  // namespace kx5
