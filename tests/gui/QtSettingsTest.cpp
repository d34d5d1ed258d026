#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "qt/QtSettings.h"

namespace kx5 {
namespace {

// A folder kept by one run is read by the next; a store that keeps no changes (kx5ctl, a run on the
// simulator) writes nothing, and what it is given holds for its run alone.
TEST(QtSettingsTest, AKeptFolderSurvivesARestartUnlessTheStoreKeepsNoChanges) {
  QTemporaryDir dir;
  const QString ini = dir.filePath("kx5.ini");
  const std::string folder = "/home/serwis/Dokumenty/Chłodnie żółte";
  {
    QtSettings first(ini);
    EXPECT_EQ(first.value(setting::kConfigFolder), "");
    first.setValue(setting::kConfigFolder, folder);
  }
  {
    QtSettings readOnly(ini);
    readOnly.setKeepsChanges(false);
    EXPECT_EQ(readOnly.value(setting::kConfigFolder), folder);
    readOnly.setValue(setting::kConfigFolder, "/tmp");
    readOnly.setValue(setting::kLogFolder, "/tmp");
    EXPECT_EQ(readOnly.value(setting::kConfigFolder), "/tmp");
  }
  QtSettings next(ini);
  EXPECT_EQ(next.value(setting::kConfigFolder), folder);
  EXPECT_EQ(next.value(setting::kLogFolder), "");
  EXPECT_EQ(next.value(setting::kAccessPassword), "9137") << "an unset key answers its default";
}

}  // namespace
}  // namespace kx5
