// kx5-konfig: the desktop program.
#include <QApplication>
#include <QStyleFactory>
#include <QTimer>

#include "gui/Program.h"
#include "platform/FileAccess.h"

int main(int argc, char** argv) {
  kx5::IgnoreFileSizeSignal();
  QApplication app(argc, argv);
  QApplication::setApplicationName("KX-5 Konfig");
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  int exitCode = 0;
  const auto options = kx5::ParseCommandLine(QApplication::arguments(), exitCode);
  if (!options) return exitCode;
  try {
    kx5::Program program(*options);
    program.window().show();
    if (options->connect) QTimer::singleShot(0, [&program] { program.main().Button_polacz.Click(); });
    return QApplication::exec();
  } catch (const std::exception& error) {
    fprintf(stderr, "kx5-konfig: %s\n", error.what());
    return 1;
  }
}
