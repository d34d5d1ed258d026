#pragma once
// Settings kept by QSettings; a key never stored answers its shipped default.
#include <QSettings>
#include <map>
#include <string>

#include "platform/Settings.h"

namespace kx5 {

class QtSettings : public Settings {
 public:
  QtSettings();                                 // the program's own settings store
  explicit QtSettings(const QString& iniFile);  // a given INI file (tests, portable use)
  std::string value(std::string_view key) const override;
  void setValue(std::string_view key, const std::string& value) override;
  // A program that only reads another program's settings sets this to false (as does a run on the
  // simulator): what it sets then holds for the run alone.
  void setKeepsChanges(bool on) { keepsChanges_ = on; }

 private:
  mutable QSettings store_;
  std::map<std::string, std::string, std::less<>> forThisRun_;
  bool keepsChanges_ = true;
};

}  // namespace kx5
