#pragma once
// Settings kept in an INI file in the form Qt's QSettings writes (sections for the
// part of a key before its "/", "[General]" for keys without one, values in UTF-8,
// quoted and escaped as QSettings does), so that the window and kx5ctl read one
// file. A key the file does not hold answers its shipped default.
#include <filesystem>
#include <map>
#include <string>

#include "platform/Settings.h"

namespace kx5 {

// The INI file's text and the values it holds, by their keys ("Folders/Firmware").
std::map<std::string, std::string, std::less<>> ParseIni(const std::string& text);
std::string FormatIni(const std::map<std::string, std::string, std::less<>>& values);

class IniSettings : public Settings {
 public:
  // Reads the file now; a missing or unreadable file holds nothing.
  explicit IniSettings(std::filesystem::path file);
  std::string value(std::string_view key) const override;
  // Writes the file again at once, in one step; values another program wrote
  // since this one read the file stay.
  void setValue(std::string_view key, const std::string& value) override;
  // A program that only reads another program's settings sets this to false.
  void setKeepsChanges(bool on) { keepsChanges_ = on; }
  const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
  std::map<std::string, std::string, std::less<>> values_;
  bool keepsChanges_ = true;
};

}  // namespace kx5
