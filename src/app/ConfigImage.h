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
// Asked before a configuration write when the device's configuration was not read since the login.
inline constexpr char kOfferBackupBeforeWrite[] =
    "Konfiguracja KX-5 nie była odczytana od zalogowania. Odczytać ją i zachować jej kopię przed zapisem?";

// "parametru 80 (StatusQueryText)": a parameter as the messages name it, by the code of the step.
std::string NamedParameter(const ConfigParameter& entry, std::uint8_t code);

// The file's fields for what the device sent (the 41 replies of a whole read),
// with `password` in the password field, built apart from any window.
std::vector<Bytes> ConfigFileValuesOfReplies(const ParameterImage& replies, const std::string& password);

// The backups folder under the host's data folder: "backups" for real devices,
// "backups-sim" for the simulated one, so that trying the simulator never rotates
// a real device's backups away. Empty when the host has no data folder.
std::string BackupFolder(Host& host, bool simulated);
inline constexpr std::size_t kBackupsKept = 200;
// Saves the file bytes as a new backup named by the local date and time (a
// suffix keeps two backups of one second apart), through the atomic write,
// then removes the oldest backups beyond kBackupsKept, never the one just
// written. Returns the file's name, which exists; nothing when it could not be
// kept, with `error` the message that names the folder and the reason.
std::optional<std::string> KeepBackup(Host& host, bool simulated, const Bytes& file, std::string& error);
// The backups in the folder, oldest first by the date and time in their names.
// Only the names KeepBackup gives count ("kx5_YYYY-MM-DD_HH-MM-SS.ncf", with an
// optional "_NN" before the extension); other files are no backups and stay.
std::vector<std::string> ListBackups(const std::string& folder);

}  // namespace kx5
