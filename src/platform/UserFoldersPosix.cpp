// The user's folders on POSIX systems, by the XDG base directories.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/UserFolders.h"

namespace kx5 {

namespace {

std::filesystem::path Home() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) return user->pw_dir;
  return {};
}

// The variable's folder when it names one by an absolute path, else the fallback under home.
std::filesystem::path BaseFolder(const char* variable, const char* underHome) {
  if (const char* value = std::getenv(variable); value && *value == '/') return value;
  const auto home = Home();
  return home.empty() ? home : home / underHome;
}

}  // namespace

std::filesystem::path UserSettingsFile() {
  const auto base = BaseFolder("XDG_CONFIG_HOME", ".config");
  return base.empty() ? base : base / "KX-5" / "KX-5 Konfig.ini";
}

std::filesystem::path UserDataFolder() {
  const auto base = BaseFolder("XDG_DATA_HOME", ".local/share");
  return base.empty() ? base : base / "KX-5" / "KX-5 Konfig";
}

}  // namespace kx5
