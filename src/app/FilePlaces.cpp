/*
 * Remembers one folder per kind of file in the settings and derives the names the dialogs offer.
 * RememberFolder stores under the key that StartFolder later reads, so both must go through
 * FolderKey.
 */
#include "app/FilePlaces.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/FileAccess.h"

namespace kx5 {

namespace {
std::string_view FolderKey(FileKind kind) {
  switch (kind) {
    case FileKind::Configuration:
      return setting::kConfigFolder;
    case FileKind::EventLog:
      return setting::kLogFolder;
    case FileKind::Firmware:
      break;
  }
  return setting::kFirmwareFolder;
}
}  // namespace

std::string StartFolder(FileKind kind, Host& host, const Settings& settings) {
  const std::string last = settings.value(FolderKey(kind));
  // With an error code, is_directory returns false for a folder it cannot query instead of
  // throwing, so the documents folder is used.
  std::error_code error;
  if (!last.empty() && std::filesystem::is_directory(PathFromUtf8(last), error)) return last;
  return host.documentsFolder();
}

void RememberFolder(FileKind kind, const std::string& chosenFile, Settings& settings) {
  const std::filesystem::path folder = PathFromUtf8(chosenFile).parent_path();
  std::error_code error;
  // A bare name says nothing of where the user was; a folder that does not exist cannot be returned to.
  if (folder.empty() || !std::filesystem::is_directory(folder, error)) return;
  settings.setValue(FolderKey(kind), PathToUtf8(folder));
}

std::string BareFileName(const std::string& path) { return PathToUtf8(PathFromUtf8(path).filename()); }

// The format already ends in a dot, so ext comes without one: 5 March 2026 with "txt" gives
// "rejestr_2026-03-05.txt".
std::string EventLogFileName(const LocalDateTime& now, const std::string& ext) {
  char name[40];
  std::snprintf(name, sizeof name, "rejestr_%04d-%02d-%02d.", now.year, now.month, now.day);
  return name + ext;
}

}  // namespace kx5
