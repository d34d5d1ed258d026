// One application object for every test of the Qt parts; offscreen unless the
// caller chose a platform; Qt's texts in Polish, as the program has them.
#include <gtest/gtest.h>

#include <QApplication>

#include "gui/Program.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  kx5::InstallPolishTranslations(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
