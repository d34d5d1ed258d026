// Why the Qt serial port could not open a pseudo-terminal: a device this user may
// not read and write is a fault the user can mend (join the dialout group); a
// port that another program holds is not, though Qt names both a PermissionError. A terminal
// that goes away while open is reported with the system's cause, in the user's language.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "platform/FileAccess.h"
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

TEST(PortFaultTest, ATerminalThatGoesAwayIsReportedWithTheSystemsCause) {
  const char* const set = std::getenv("LC_ALL");
  const std::optional<std::string> before = set ? std::optional<std::string>(set) : std::nullopt;
  ::setenv("LC_ALL", "C", 1);
  QTemporaryDir folder;
  const std::string link = folder.filePath("adapter").toStdString();
  auto pty = std::make_unique<simapp::Pty>();
  ASSERT_EQ(::symlink(pty->slavePath().c_str(), link.c_str()), 0);
  QtSerialPort port;
  ASSERT_EQ(openFault(port, link), std::nullopt);
  std::optional<std::string> failure;
  port.onFailure = [&](const std::string& message) {
    EXPECT_FALSE(failure) << "reported twice";
    failure = message;
  };
  // The terminal's node goes with its master, as an adapter's goes with the adapter; the link
  // stays, as the name the user chose does.
  pty.reset();
  // Qt notices the hung-up line on its next look at the terminal: events, not time, bring it.
  for (int i = 0; i < 100 && !failure; ++i)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  before ? ::setenv("LC_ALL", before->c_str(), 1) : ::unsetenv("LC_ALL");
  ASSERT_TRUE(failure);
  EXPECT_EQ(*failure, "No such device");  // not EAGAIN's or ENOTTY's text, which errno still held
  EXPECT_FALSE(port.isOpen());
}

// The causes in the user's language, from the environment as it is when they are asked for. The
// Polish locale is built for the case (the system may have none) and given through LOCPATH, whose
// handling in glibc keeps a few bytes it never frees: the case runs in a child, which ends without
// the leak check.
TEST(PortFaultTest, TheCausesAreInTheUsersLanguage) {
  QTemporaryDir locales;
  ASSERT_TRUE(locales.isValid());
  const std::string localePath = locales.path().toStdString();
  ASSERT_EQ(std::system(("localedef -i pl_PL -f UTF-8 '" + localePath + "/pl_PL.UTF-8' 2>/dev/null").c_str()),
            0);
  struct Case {
    const char* locale;
    int code;
    const char* text;
  } cases[] = {
      {"C", ENODEV, "No such device"},
      {"C", EIO, "Input/output error"},
      {"pl_PL.UTF-8", ENODEV, "Nie ma takiego urządzenia"},
      {"pl_PL.UTF-8", EIO, "Błąd wejścia/wyjścia"},
  };
  for (const Case& c : cases) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::setenv("LOCPATH", localePath.c_str(), 1);
      ::setenv("LC_ALL", c.locale, 1);
      const std::string text = SystemMessage(c.code);
      _exit(::write(fds[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
      text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(text, c.text) << c.locale << " " << c.code;
  }
}

}  // namespace
}  // namespace kx5
