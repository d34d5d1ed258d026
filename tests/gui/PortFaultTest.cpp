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
#include <cstdlib>
#include <memory>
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

// The environment of one case, put back afterwards.
struct Environment {
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  void set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }
  ~Environment() {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
      it->second ? ::setenv(it->first.c_str(), it->second->c_str(), 1) : ::unsetenv(it->first.c_str());
  }
};

TEST(PortFaultTest, ATerminalThatGoesAwayIsReportedWithTheSystemsCauseInTheUsersLanguage) {
  // Polish system messages need the Polish locale, built here when the system has none.
  QTemporaryDir locales;
  ASSERT_TRUE(locales.isValid());
  const std::string localePath = locales.path().toStdString();
  ASSERT_EQ(std::system(("localedef -i pl_PL -f UTF-8 '" + localePath + "/pl_PL.UTF-8' 2>/dev/null").c_str()),
            0);
  struct Case {
    const char* locale;
    const char* message;
  } cases[] = {
      {"C", "No such device"},
      {"pl_PL.UTF-8", "Nie ma takiego urządzenia"},
  };
  for (const Case& c : cases) {
    Environment environment;
    environment.set("LOCPATH", localePath);
    environment.set("LC_ALL", c.locale);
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
    ASSERT_TRUE(failure) << c.locale;
    EXPECT_EQ(*failure, c.message) << c.locale;
    EXPECT_FALSE(port.isOpen());
  }
}

}  // namespace
}  // namespace kx5
