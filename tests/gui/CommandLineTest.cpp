/*
 * Starts the built program as a child process without any display variables and checks, for each
 * argument list, that it exits normally with code 0 and prints the expected text.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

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

}  // namespace
}  // namespace kx5
