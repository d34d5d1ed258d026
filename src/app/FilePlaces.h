#pragma once
// Where the file dialogs start and which name they offer. Each kind of file keeps
// its own folder in the settings, so a log saved elsewhere never moves where the
// configuration files are looked for; the first time, the user's documents folder.
#include <string>

#include "platform/Host.h"
#include "platform/Settings.h"

namespace kx5 {

enum class FileKind { Configuration, EventLog, Firmware };

// The folder of the last file of this kind while it still exists, else the documents folder.
std::string StartFolder(FileKind kind, Host& host, const Settings& settings);

// Keeps the folder of the file chosen in a dialog as the start of the next dialog of its kind.
void RememberFolder(FileKind kind, const std::string& chosenFile, Settings& settings);

// The name without its folder: a dialog opened in a new folder offers just the name.
std::string BareFileName(const std::string& path);

// "rejestr_2026-12-15.txt": the log saved under the day it was saved, with the given extension.
std::string EventLogFileName(const LocalDateTime& now, const std::string& ext);

}  // namespace kx5
