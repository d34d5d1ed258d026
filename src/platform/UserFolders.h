#pragma once
// Where the program keeps its files for this user, in the places the window's
// toolkit uses as well, so that both share them (UserFoldersPosix.cpp,
// UserFoldersWindows.cpp). Empty when the system names no such place.
#include <filesystem>

namespace kx5 {

// The settings file: $XDG_CONFIG_HOME/KX-5/KX-5 Konfig.ini (~/.config without it);
// on Windows %APPDATA%\KX-5\KX-5 Konfig.ini.
std::filesystem::path UserSettingsFile();
// The data folder, which holds the backups: $XDG_DATA_HOME/KX-5/KX-5 Konfig
// (~/.local/share without it); on Windows %LOCALAPPDATA%\KX-5\KX-5 Konfig.
std::filesystem::path UserDataFolder();

}  // namespace kx5
