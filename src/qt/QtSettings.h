#pragma once
// Settings kept by QSettings; a key never stored answers its shipped default.
#include <QSettings>

#include "platform/Settings.h"

namespace kx5 {

class QtSettings : public Settings {
 public:
  QtSettings();                                 // the program's own settings store
  explicit QtSettings(const QString& iniFile);  // a given INI file (tests, portable use)
  std::string value(std::string_view key) const override;

 private:
  mutable QSettings store_;
};

}  // namespace kx5
