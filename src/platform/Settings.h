#pragma once
// Settings of the tool. Defaults live here, never inside the logic.
#include <string>
#include <string_view>

namespace kx5 {

namespace setting {
// The access password the password field falls back to; the device's factory value.
inline constexpr std::string_view kAccessPassword = "AccessPassword";
// The SIM PIN the PIN field falls back to.
inline constexpr std::string_view kSimPin = "SimPin";
}  // namespace setting

// The shipped default of a setting, or an empty string for an unknown key.
std::string defaultSetting(std::string_view key);

class Settings {
 public:
  virtual ~Settings() = default;
  virtual std::string value(std::string_view key) const = 0;
};

// Settings that always answer the shipped defaults.
class DefaultSettings : public Settings {
 public:
  std::string value(std::string_view key) const override { return defaultSetting(key); }
};

}  // namespace kx5
