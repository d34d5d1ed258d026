#pragma once
// A ".ncf" file as a configuration value, apart from the window, and the texts
// the configuration's commands share.
#include <optional>
#include <string>

#include "config/ConfigCodec.h"

namespace kx5 {

class Host;

// Loads and parses a ".ncf" file; nothing, with the reason in `error`, for a
// file that cannot be read or is not a whole configuration file. Messages about
// the file's tag and check byte go to the host as the window shows them.
std::optional<ConfigFileContent> LoadConfigFile(Host& host, const std::string& fileName, std::string& error);
// Opens a ".ncf" file as the window's "open" does: the host shows what is wrong with
// its tag or check byte, or kBadFileFormat when its fields do not parse, and nothing is
// given then. Throws what reading the file throws.
std::optional<ConfigFileContent> OpenConfigFileShown(Host& host, const std::string& fileName);
// The file's bytes for a content. Throws std::length_error for a text too long for the file.
Bytes ConfigFileBytes(const ConfigFileContent& content);

// Asked before a firmware update while logged in; "Tak" reads the configuration and keeps it first.
inline constexpr char kOfferBackup[] =
    "Odczytać konfigurację z KX-5 i zachować jej kopię przed aktualizacją?";
// Asked before a configuration write when the device's configuration was not read since the login.
inline constexpr char kOfferBackupBeforeWrite[] =
    "Konfiguracja KX-5 nie była odczytana od zalogowania. Odczytać ją i zachować jej kopię przed zapisem?";

// "parametru 80 (StatusQueryText)": a parameter as the messages name it, by the code of the step.
std::string NamedParameter(const ConfigParameter& entry, std::uint8_t code);

}  // namespace kx5
