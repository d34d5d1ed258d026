/*
 * Keeps copies of the configuration as files named after the time they were made, and lists them
 * oldest first. KeepDeviceBackup turns the device's replies into a configuration file and hands it
 * to KeepBackup, which writes it and then deletes the oldest copies beyond the limit. The age of a
 * copy is read from its name alone, so the name KeepBackup builds and the shape BackupTime accepts
 * must change together.
 */
#include "services/Backups.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "platform/FileAccess.h"
#include "platform/Host.h"
#include "services/ConfigImage.h"

namespace kx5 {

namespace {

constexpr char kBackupsSubfolder[] = "backups";
constexpr char kSimulatedBackupsSubfolder[] = "backups-sim";
constexpr char kBackupPrefix[] = "kx5_";
constexpr char kBackupExt[] = ".ncf";
constexpr char kBackupNotKept[] = "Nie zapisano kopii zapasowej konfiguracji";

// When a backup was made, from its name: the date and time, then the suffix
// that keeps two backups of one second apart (1 for none). Nothing for a name
// KeepBackup does not give.
std::optional<std::array<int, 7>> BackupTime(const std::string& name) {
  const std::size_t prefix = std::char_traits<char>::length(kBackupPrefix);
  const std::size_t ext = std::char_traits<char>::length(kBackupExt);
  if (!name.starts_with(kBackupPrefix) || !name.ends_with(kBackupExt) || name.size() < prefix + ext)
    return std::nullopt;
  const std::string stem = name.substr(prefix, name.size() - prefix - ext);
  // "YYYY-MM-DD_HH-MM-SS", then "_NN" or nothing; only digits where the numbers stand.
  constexpr char kShape[] = "dddd-dd-dd_dd-dd-dd";
  constexpr std::size_t kShapeSize = sizeof kShape - 1;
  if (stem.size() < kShapeSize) return std::nullopt;
  for (std::size_t i = 0; i < kShapeSize; ++i) {
    const bool digit = stem[i] >= '0' && stem[i] <= '9';
    if (kShape[i] == 'd' ? !digit : stem[i] != kShape[i]) return std::nullopt;
  }
  int suffix = 1;
  if (stem.size() > kShapeSize) {
    const std::string tail = stem.substr(kShapeSize);
    // An underscore and one to five digits, so the number is at most 99999 and stoi cannot
    // overflow.
    if (tail.size() < 2 || tail.size() > 6 || tail[0] != '_' ||
        !std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    suffix = std::stoi(tail.substr(1));
  }
  auto at = [&](std::size_t from, std::size_t count) { return std::stoi(stem.substr(from, count)); };
  const std::array<int, 7> t{at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2), at(17, 2), suffix};
  // Each field is checked against its own range alone: day 31 passes in any month.
  if (t[1] < 1 || t[1] > 12 || t[2] < 1 || t[2] > 31 || t[3] > 23 || t[4] > 59 || t[5] > 60)
    return std::nullopt;
  return t;
}

std::string TwoDigits(int n) {
  char text[12];  // room for any int, as the compiler sees it
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

// Simulated copies have a folder of their own, so thinning them out does not touch the real ones.
// Without a data folder the result is empty, which KeepBackup turns into an error.
std::string BackupFolder(Host& host, bool simulated) {
  const std::string data = host.dataFolder();
  if (data.empty()) return {};
  return PathToUtf8(PathFromUtf8(data) / (simulated ? kSimulatedBackupsSubfolder : kBackupsSubfolder));
}

std::vector<std::string> ListBackups(const std::string& folder) {
  std::vector<std::pair<std::array<int, 7>, std::string>> found;
  std::error_code ec;
  // A folder that is missing or cannot be read ends the loop through ec instead of an exception;
  // the list is then empty or holds what was found so far.
  for (std::filesystem::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = PathToUtf8(it->path().filename());
    std::error_code kind;
    // Files with other names are left out here, and so KeepBackup does not delete them.
    if (const auto time = BackupTime(name); time && it->is_regular_file(kind))
      found.emplace_back(*time, name);
  }
  // The time in the name, not the order of the names: "_10" comes after "_9".
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  for (auto& [time, name] : found) names.push_back(std::move(name));
  return names;
}

std::optional<std::string> KeepBackup(Host& host, bool simulated, const Bytes& file, std::string& error) {
  const std::string folder = BackupFolder(host, simulated);
  if (folder.empty()) {
    error = std::string(kBackupNotKept) + ": program nie ma folderu danych";
    return std::nullopt;
  }
  const auto fail = [&](const std::string& why) {
    error = std::string(kBackupNotKept) + " w folderze " + folder + ": " + why;
    return std::nullopt;
  };
  std::error_code ec;
  const std::filesystem::path place = PathFromUtf8(folder);
  std::filesystem::create_directories(place, ec);
  if (ec) return fail(ec.message());
  const LocalDateTime t = host.localTime();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.year);  // four digits, as ListBackups reads them
  const std::string stem = kBackupPrefix + std::string(year) + "-" + TwoDigits(t.month) + "-" +
                           TwoDigits(t.day) + "_" + TwoDigits(t.hour) + "-" + TwoDigits(t.minute) + "-" +
                           TwoDigits(t.second);
  std::filesystem::path path = place / (stem + kBackupExt);
  // A second copy within the same second gets "_02", the next "_03". If the check itself fails,
  // exists gives false and the loop ends instead of running on.
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = place / (stem + "_" + TwoDigits(n) + kBackupExt);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  std::string why;
  if (!WriteFileAtomically(PathToUtf8(path), bytes, &why)) return fail(why);
  // The oldest go first, by the time in their names; the new one stays even
  // when names from a clock set ahead sort after it.
  const std::string written = PathToUtf8(path.filename());
  std::vector<std::string> others = ListBackups(folder);
  std::erase(others, written);
  // The limit counts the new file, which is no longer in others. With a limit of 3 and 5 others, i
  // runs from 0 to 2 and the 2 newest stay beside the new one. Adding on the left avoids an
  // unsigned subtraction that would wrap when there are few files. A file that cannot be deleted
  // is passed over.
  for (std::size_t i = 0; i + kBackupsKept < others.size() + 1; ++i)
    std::filesystem::remove(place / PathFromUtf8(others[i]), ec);
  if (!std::filesystem::is_regular_file(path, ec)) return fail(written + " zniknął zaraz po zapisaniu");
  return PathToUtf8(path);
}

std::optional<std::string> KeepDeviceBackup(Host& host, bool simulated, const std::string& password,
                                            const std::string& simPin, const std::vector<Bytes>& replies,
                                            std::string& error) {
  // A password that does not fit Windows-1250, or replies whose decoding throws, end as a message
  // in error with no file written. KeepBackup's own failures come back with the message it set.
  try {
    auto bytes = EncodeCp1250(password);
    if (!bytes) throw std::invalid_argument("hasło zawiera znak spoza Windows-1250");
    const Configuration sent = DecodeParameters(replies, StartConfiguration(simPin));
    return KeepBackup(host, simulated, ConfigFileBytes({std::move(*bytes), sent}), error);
  } catch (const std::exception& e) {
    error = std::string("Nie zapisano kopii zapasowej konfiguracji: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace kx5
