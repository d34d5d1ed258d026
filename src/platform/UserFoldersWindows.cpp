// The user's folders on Windows: the roaming application data for the settings,
// the local one for the data (backups stay on this machine).
#include <windows.h>
// The known folders need windows.h first.
#include <shlobj.h>

#include <cwchar>

#include "platform/UserFolders.h"

namespace kx5 {

namespace {

// The variable as the user's environment sets it, else the system's known folder.
std::filesystem::path KnownFolder(const wchar_t* variable, REFKNOWNFOLDERID id) {
  if (const wchar_t* value = _wgetenv(variable); value && *value) return value;
  wchar_t* path = nullptr;
  std::filesystem::path folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = path;
  CoTaskMemFree(path);
  return folder;
}

}  // namespace

std::filesystem::path UserSettingsFile() {
  const auto base = KnownFolder(L"APPDATA", FOLDERID_RoamingAppData);
  return base.empty() ? base : base / L"KX-5" / L"KX-5 Konfig.ini";
}

std::filesystem::path UserDataFolder() {
  const auto base = KnownFolder(L"LOCALAPPDATA", FOLDERID_LocalAppData);
  return base.empty() ? base : base / L"KX-5" / L"KX-5 Konfig";
}

}  // namespace kx5
