// kx5-konfig: the desktop program.
#include <QApplication>
#include <QStyleFactory>

#include "gui/Program.h"
#include "platform/FileAccess.h"

int main(int argc, char** argv) {
  kx5::IgnoreFileSizeSignal();
  // Help and version are plain text: answered before a display is needed, so they work on a
  // machine without one (the widgets' application aborts there).
  if (kx5::AsksOnlyForText(argc, argv)) {
    QCoreApplication app(argc, argv);
    kx5::SetProgramIdentity();
    int exitCode = 0;
    kx5::ParseCommandLine(QCoreApplication::arguments(), exitCode);
    return exitCode;
  }
  QApplication app(argc, argv);
  kx5::SetProgramIdentity();
  if (!kx5::InstallPolishTranslations(app))
    fprintf(stderr, "kx5-konfig: Qt's Polish translation is missing; its dialogs speak English\n");
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  int exitCode = 0;
  const auto options = kx5::ParseCommandLine(QApplication::arguments(), exitCode);
  if (!options) return exitCode;
  try {
    kx5::Program program(*options);
    program.window().show();
    program.StartUp(*options);
    return QApplication::exec();
  } catch (const std::exception& error) {
    fprintf(stderr, "kx5-konfig: %s\n", error.what());
    return 1;
  }
}
