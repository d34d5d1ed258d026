#pragma once
// The configuration as values apart from the window: the ".ncf" file's fields
// taken from and put into the configuration controls, the 41 parameters of the
// controls and of a file, and the backups kept of every configuration read.
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigCompare.h"
#include "config/ConfigView.h"
#include "platform/Bytes.h"

namespace kx5 {

class Host;

// The file's fields (kConfigFileFields order) from the controls. Throws
// std::invalid_argument for a number field that holds no number or a text
// outside Windows-1250.
std::vector<Bytes> ConfigFileValues(const ConfigView& view);
// Puts a parsed file's fields into the controls: values only, never colours.
void ApplyConfigFileValues(ConfigView& view, const std::vector<Bytes>& values);

// The 41 values a write would send now. Throws as ConfigView::ParameterValue.
ParameterImage WindowParameters(const ConfigView& view);
// The 41 values a write would send for a parsed file, without touching any window.
ParameterImage FileParameters(const std::vector<Bytes>& fileValues);

// Loads and parses a ".ncf" file; nothing, with the reason in `error`, for a
// file that cannot be read or is not a whole configuration file. Messages about
// the file's tag and check byte go to the host as the window shows them.
std::optional<std::vector<Bytes>> LoadConfigFileValues(Host& host, const std::string& fileName,
                                                       std::string& error);

// Asked before a firmware update while logged in; "Tak" reads the configuration and keeps it first.
inline constexpr char kOfferBackup[] =
    "Odczytać konfigurację z KX-5 i zachować jej kopię przed aktualizacją?";

// The backups folder under the host's data folder; empty when the host has none.
std::string BackupFolder(Host& host);
inline constexpr std::size_t kBackupsKept = 200;
// Saves the file bytes as a new backup named by the local date and time (a
// suffix keeps two backups of one second apart), through the atomic write,
// then removes the oldest backups beyond kBackupsKept. Returns the file's name;
// nothing, with the reason in `error`, when it could not be saved.
std::optional<std::string> KeepBackup(Host& host, const Bytes& file, std::string& error);
// The backups in the folder, oldest first.
std::vector<std::string> ListBackups(const std::string& folder);

}  // namespace kx5
