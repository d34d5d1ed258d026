// kx5-screenshots DIR: renders the window, logged in to the simulated KX-5 with
// the configuration groups shown, and the port list, as PNG files into DIR.
#include <QApplication>
#include <QDir>
#include <QStyleFactory>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "gui/Program.h"

namespace {

using namespace std::chrono_literals;

// Handles events until `done` holds or the time runs out.
bool RunUntil(kx5::QtEventLoop& loop, const std::function<bool()>& done, kx5::Millis limit) {
  const kx5::Millis end = loop.now() + limit;
  while (!done() && loop.now() < end) {
    loop.post(50ms, [] {});
    loop.waitForEvents();
  }
  return done();
}

bool Save(QWidget& window, const QString& path) {
  const bool saved = window.grab().save(path);
  std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const QDir out(argc > 1 ? argv[1] : "docs");
  kx5::ProgramOptions options;
  options.simulate = true;
  kx5::Program program(options);
  kx5::TMain& main = program.main();
  auto& loop = program.loop();
  program.window().show();
  RunUntil(
      loop, [] { return false; }, 300ms);
  main.Button_polacz.Click();
  if (!RunUntil(
          loop, [&] { return main.Icon_get.enabled(); }, 10s)) {
    std::fprintf(stderr, "no status reply from the simulated KX-5\n");
    return 1;
  }
  main.ButtonKonfig.Click();
  RunUntil(
      loop, [] { return false; }, 1500ms);
  bool ok = Save(program.window(), out.filePath("main-window.png"));
  main.ButtonCom.Click();
  RunUntil(
      loop, [] { return false; }, 300ms);
  if (auto* ports = program.window().findChild<QWidget*>("FormJakieCOM"))
    ok = Save(*ports, out.filePath("port-list.png")) && ok;
  kx5::TFInfo info;
  kx5::FormDialog about(info, &program.window());
  info.setVisible(true);
  RunUntil(
      loop, [] { return false; }, 300ms);
  ok = Save(about, out.filePath("about.png")) && ok;
  info.setVisible(false);
  main.FormClose();
  return ok ? 0 : 1;
}
