#pragma once
// Settings of the tool. Defaults live here, never inside the logic.
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kx5 {

namespace setting {
// The access password the password field falls back to; the device's factory value.
inline constexpr std::string_view kAccessPassword = "AccessPassword";
// The SIM PIN the PIN field falls back to.
inline constexpr std::string_view kSimPin = "SimPin";
// The folder of the last file of each kind chosen in a file dialog; none at first.
inline constexpr std::string_view kConfigFolder = "Folders/Configuration";
inline constexpr std::string_view kLogFolder = "Folders/EventLog";
inline constexpr std::string_view kFirmwareFolder = "Folders/Firmware";
// Whether a configuration write is read back and compared: "1" (the default) or "0".
inline constexpr std::string_view kVerifyWrites = "Configuration/VerifyWrites";
// The service contact the About window shows, one line each; the package of the firm that
// services the devices fills them in. Empty by default: an empty line is not shown.
inline constexpr std::string_view kServiceName = "Service/Name";
inline constexpr std::string_view kServiceStreet = "Service/Street";
inline constexpr std::string_view kServiceTown = "Service/Town";
inline constexpr std::string_view kServicePhone = "Service/Phone";
inline constexpr std::string_view kServiceEmail = "Service/Email";
}  // namespace setting

// The shipped default of a setting, or an empty string for an unknown key.
std::string defaultSetting(std::string_view key);

class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::string value(std::string_view key) const = 0;
  // Keeps a value for the next runs of the program.
  virtual void setValue(std::string_view key, const std::string& value) = 0;
};

// Settings that start from the shipped defaults and keep what is set for this run only.
class DefaultSettings : public Settings {
 public:
  std::string value(std::string_view key) const override {
    const auto it = stored_.find(key);
    return it != stored_.end() ? it->second : defaultSetting(key);
  }
  void setValue(std::string_view key, const std::string& value) override {
    stored_[std::string(key)] = value;
  }

 private:
  std::map<std::string, std::string, std::less<>> stored_;
};

}  // namespace kx5
