#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "RecordingHost.h"
#include "gui/Program.h"

namespace kx5 {
namespace {

// The real program on a machine without any display: help and version still answer.
TEST(CommandLineTest, HelpAndVersionNeedNoDisplay) {
  const struct {
    QStringList arguments;
    const char* printed;  // a part of standard output
  } cases[] = {
      {{"--help"}, "--simulate"},
      {{"-h"}, "--port <PATH>"},
      {{"--help", "--no-such-option"}, "--settings <FILE>"},
      {{"--version"}, "KX-5 Konfig " KX5_VERSION "\n"},
      {{"-v"}, "KX-5 Konfig " KX5_VERSION "\n"},
  };
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM goes too: a child that inherited "offscreen", which GuiTestMain.cpp sets,
  // could start without a display and hide its need for one.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(KX5_KONFIG_PROGRAM, c.arguments);
    // A program that stayed open instead of answering fails here after ten seconds.
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardOutput()).contains(c.printed));
  }
}

// A file named on the command line (a double-click on a ".ncf") is the file to open; more than one
// is refused, as is any option the program does not know.
TEST(CommandLineTest, AFileNamedIsTheFileToOpen) {
  const struct {
    QStringList arguments;
    std::optional<std::string> file;  // nullopt: refused with exit code 2
  } cases[] = {
      {{}, ""},
      {{"konfiguracja.ncf"}, "konfiguracja.ncf"},
      {{"--simulate", "/media/usb/Zażółć.ncf"}, "/media/usb/Zażółć.ncf"},
      {{"--", "--simulate.ncf"}, "--simulate.ncf"},
      {{"a.ncf", "b.ncf"}, std::nullopt},
      {{"--no-such-option", "a.ncf"}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    int exitCode = -1;
    const auto options = ParseCommandLine(QStringList{"kx5-konfig"} + c.arguments, exitCode);
    if (c.file) {
      ASSERT_TRUE(options);
      EXPECT_EQ(options->configFile, *c.file);
    } else {
      EXPECT_FALSE(options);
      EXPECT_EQ(exitCode, 2);
    }
  }
}

// Once the window is up the file opens as "Plik" > open would open it, and a file that cannot be
// read says so and leaves the window's values as they were.
TEST(CommandLineTest, TheFileNamedOpensOnceTheWindowIsUp) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const struct {
    std::string file;
    const char* message;
    const char* firstPhone;
  } cases[] = {
      {KX5_FIXTURES "/config/rich-read.ncf", "Odczytano plik konfiguracji", "Zażółć gęślą "},
      {(scratch.path() + "/brak.ncf").toStdString(), "Nie można otworzyć pliku", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::RecordingHost host;
    ProgramOptions options;
    options.settingsFile = scratch.filePath("settings.ini");
    options.configFile = c.file;
    Program program(options, &host);
    const std::string before = program.main().config.phones[0].number.text();
    program.StartUp(options);
    EXPECT_TRUE(host.messages.empty()) << "opened before the window is up";
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find(c.message), std::string::npos) << host.messages[0];
    EXPECT_EQ(program.main().config.phones[0].number.text(), *c.firstPhone ? c.firstPhone : before);
  }
}

}  // namespace
}  // namespace kx5
