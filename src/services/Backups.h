#pragma once
// The backups kept of every configuration the device sent: ".ncf" files named by
// the time they were made, in a folder of the program's data folder.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bytes.h"

namespace kx5 {

class Host;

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

// Keeps what the device sent (its 41 replies) as a backup, with the password that
// opened it (UTF-8), as the file of a read would hold it; fields a short reply left
// out hold their start values (with `simPin`). The file's name, or nothing with
// `error` saying why.
std::optional<std::string> KeepDeviceBackup(Host& host, bool simulated, const std::string& password,
                                            const std::string& simPin, const std::vector<Bytes>& replies,
                                            std::string& error);

}  // namespace kx5
