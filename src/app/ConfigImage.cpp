/*
 * Moves a configuration between three forms: the controls, the field list of a ".ncf" file, and
 * the parameter list exchanged with the device. The controls are the meeting point, so a
 * conversion from file to parameters or from replies to file fills a detached set of controls and
 * reads the other form back out of it. Both lists are positional, in the order of
 * kConfigFileFields and kConfigCatalogue. The rest stores file images as dated backups, where the
 * file name alone carries the time that listing and rotation sort by.
 */
#include "app/ConfigImage.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "configfile/ConfigFile.h"
#include "controls/Control.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "platform/FileAccess.h"
#include "platform/Host.h"
#include "platform/Settings.h"

namespace kx5 {

namespace {

constexpr char kBackupsSubfolder[] = "backups";
constexpr char kSimulatedBackupsSubfolder[] = "backups-sim";
// Prefix and extension are used both to build a backup's name and to recognise it. With either one
// changed, ListBackups would pass over the backups already on disk, and rotation would no longer
// count or remove them.
constexpr char kBackupPrefix[] = "kx5_";
constexpr char kBackupExt[] = ".ncf";
constexpr char kBackupNotKept[] = "Nie zapisano kopii zapasowej konfiguracji";

// Shifts the boxes in from the left, so the first name ends in bit 7 and the last in bit 0: with
// just the first and last checked the result is 0x81. An empty name stands for an unused bit,
// gives 0 and is never looked up as a control.
std::uint8_t FlagsByte(const ConfigView& view, const std::array<std::string_view, 8>& boxes) {
  std::uint8_t b = 0;
  for (std::string_view name : boxes)
    b = static_cast<std::uint8_t>((b << 1) | (!name.empty() && view.control(name).checked()));
  return b;
}

// Mirror of FlagsByte: index 0 tests 0x80, index 7 tests 0x01. A bit set at an unused position is
// dropped, so it comes back as 0 when the flags are written again.
void SetFlags(ConfigView& view, const std::array<std::string_view, 8>& boxes, std::uint8_t b) {
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!boxes[i].empty()) view.control(boxes[i]).setChecked(b & (0x80 >> i));
}

// A configuration apart from any window: the groups' controls and the password
// field a file fills, on a form of their own.
struct DetachedConfiguration {
  // Members are built in the order declared, and this order matters: the controls are created on
  // the form, and the view takes the form, the groups and the settings. The start values are set
  // in the constructor body, once all of them exist.
  Form form{"Detached"};
  Control groups[5] = {{form, "BoxTelefony", ControlKind::GroupBox},
                       {form, "BoxOpcjeWejsc", ControlKind::GroupBox},
                       {form, "BoxOpcjeWyjsc", ControlKind::GroupBox},
                       {form, "BoxCzujnik", ControlKind::GroupBox},
                       {form, "Boxwejscia", ControlKind::GroupBox}};
  Control password{form, "Edit_haslo", ControlKind::Edit};
  DefaultSettings settings;
  ConfigView view{form, {groups[0], groups[1], groups[2], groups[3], groups[4]}, settings};
  DetachedConfiguration() { view.SetStartValues(); }
};

// When a backup was made, from its name: the date and time, then the suffix
// that keeps two backups of one second apart (1 for none). Nothing for a name
// KeepBackup does not give.
std::optional<std::array<int, 7>> BackupTime(const std::string& name) {
  const std::size_t prefix = std::char_traits<char>::length(kBackupPrefix);
  const std::size_t ext = std::char_traits<char>::length(kBackupExt);
  // The size test keeps the unsigned subtraction below from wrapping.
  if (!name.starts_with(kBackupPrefix) || !name.ends_with(kBackupExt) || name.size() < prefix + ext)
    return std::nullopt;
  const std::string stem = name.substr(prefix, name.size() - prefix - ext);
  // "YYYY-MM-DD_HH-MM-SS", then "_NN" or nothing; only digits where the numbers stand.
  constexpr char kShape[] = "dddd-dd-dd_dd-dd-dd";
  // 19 characters; the 1 taken off is the terminating null of the array.
  constexpr std::size_t kShapeSize = sizeof kShape - 1;
  if (stem.size() < kShapeSize) return std::nullopt;
  for (std::size_t i = 0; i < kShapeSize; ++i) {
    const bool digit = stem[i] >= '0' && stem[i] <= '9';
    if (kShape[i] == 'd' ? !digit : stem[i] != kShape[i]) return std::nullopt;
  }
  // A name without a suffix counts as 1 and so sorts before "_02", the first suffix KeepBackup
  // gives.
  int suffix = 1;
  if (stem.size() > kShapeSize) {
    const std::string tail = stem.substr(kShapeSize);
    // An underscore and one to five digits: at most 99999, so stoi cannot overflow or meet a
    // non-digit.
    if (tail.size() < 2 || tail.size() > 6 || tail[0] != '_' ||
        !std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    suffix = std::stoi(tail.substr(1));
  }
  auto at = [&](std::size_t from, std::size_t count) { return std::stoi(stem.substr(from, count)); };
  // Largest unit first, so comparing two arrays element by element compares the times, with the
  // suffix deciding within one second. "2024-03-05_14-07-09_12" gives {2024, 3, 5, 14, 7, 9, 12}.
  const std::array<int, 7> t{at(0, 4), at(5, 2), at(8, 2), at(11, 2), at(14, 2), at(17, 2), suffix};
  // The digits rule out negative numbers, so hours, minutes and seconds need just an upper bound.
  // Second 60 allows for a leap second. The day is not checked against its month: 31 passes for
  // February too.
  if (t[1] < 1 || t[1] > 12 || t[2] < 1 || t[2] > 31 || t[3] > 23 || t[4] > 59 || t[5] > 60)
    return std::nullopt;
  return t;
}

// Two digits is a minimum width: 7 gives "07", but 100 gives "100", which BackupTime still accepts
// as a suffix.
std::string TwoDigits(int n) {
  char text[12];  // room for any int, as the compiler sees it
  std::snprintf(text, sizeof text, "%02d", n);
  return text;
}

}  // namespace

std::vector<Bytes> ConfigFileValues(const ConfigView& config) {
  std::vector<Bytes> values;
  for (const FileField& field : kConfigFileFields) {
    switch (field.kind) {
      case FileFieldKind::Text: {
        const Control& c = config.control(field.control);
        auto bytes = EncodeCp1250(c.text());
        if (!bytes) throw std::invalid_argument("Pole " + c.name() + " zawiera znak spoza Windows-1250");
        values.push_back(std::move(*bytes));
        break;
      }
      case FileFieldKind::Matrix:
        values.push_back(config.EncodeNotifyMatrix());
        break;
      case FileFieldKind::Number:
        values.push_back({NumberFieldByte(config.control(field.control).text())});
        break;
      case FileFieldKind::Flags1:
        values.push_back({FlagsByte(config, kFlags1Boxes)});
        break;
      case FileFieldKind::Flags2:
        values.push_back({FlagsByte(config, kFlags2Boxes)});
        break;
      case FileFieldKind::ItemIndex:
        // Keeps the low byte: an index of -1 is stored as 255.
        values.push_back({static_cast<std::uint8_t>(config.control(field.control).itemIndex() & 0xFF)});
        break;
      case FileFieldKind::TempCorrection:
        // The three temperatures come from the view's own members, not from the text of a control.
        values.push_back({config.TempCorrection});
        break;
      case FileFieldKind::TempMin:
        values.push_back({config.TempMin});
        break;
      case FileFieldKind::TempMax:
        values.push_back({config.TempMax});
        break;
    }
  }
  return values;
}

// Pairs values[i] with kConfigFileFields[i] without checking, so the caller must pass a value for
// every field, and at least one byte for each kind that reads value[0].
void ApplyConfigFileValues(ConfigView& config, const std::vector<Bytes>& values) {
  for (std::size_t i = 0; i < kConfigFileFields.size(); ++i) {
    const FileField& field = kConfigFileFields[i];
    const Bytes& value = values[i];
    switch (field.kind) {
      case FileFieldKind::Text: {
        const std::string text = DecodeCp1250(value);
        config.control(field.control).setText(text);
        if (field.control == "Edit_operator") config.SelectOperatorFor(text);
        break;
      }
      case FileFieldKind::Matrix:
        config.DecodeNotifyMatrix(value);
        break;
      case FileFieldKind::Number:
        config.control(field.control).setText(std::to_string(value[0]));
        break;
      case FileFieldKind::Flags1:
        SetFlags(config, kFlags1Boxes, value[0]);
        break;
      case FileFieldKind::Flags2:
        SetFlags(config, kFlags2Boxes, value[0]);
        break;
      case FileFieldKind::ItemIndex:
        config.control(field.control).setItemIndex(value[0]);
        break;
      case FileFieldKind::TempCorrection:
        config.TempCorrection = value[0];
        break;
      case FileFieldKind::TempMin:
        config.TempMin = value[0];
        break;
      case FileFieldKind::TempMax:
        config.TempMax = value[0];
        break;
    }
  }
  // Shown after the loop, when all three temperatures are stored, so the order of the fields in
  // the file does not matter.
  config.ShowTempMin();
  config.ShowTempMax();
  config.ShowTempCorrection();
}

// Entry i belongs to kConfigCatalogue[i]; ConfigFileValuesOfReplies relies on the same pairing.
ParameterImage WindowParameters(const ConfigView& view) {
  ParameterImage image;
  for (const auto& entry : kConfigCatalogue) image.push_back(view.ParameterValue(entry));
  return image;
}

// Goes through detached controls so that a file's values are converted by the same code as the
// window's, and the two images can be compared entry by entry.
ParameterImage FileParameters(const std::vector<Bytes>& fileValues) {
  DetachedConfiguration detached;
  ApplyConfigFileValues(detached.view, fileValues);
  return WindowParameters(detached.view);
}

std::vector<Bytes> ConfigFileValuesOfReplies(const ParameterImage& replies, const std::string& password) {
  DetachedConfiguration detached;
  // Stops at the shorter of the two lists; parameters without a reply keep their start values.
  for (std::size_t i = 0; i < replies.size() && i < kConfigCatalogue.size(); ++i)
    detached.view.ApplyParameterReply(kConfigCatalogue[i].readCode, replies[i]);
  detached.password.setText(password);
  return ConfigFileValues(detached.view);
}

std::string NamedParameter(const ConfigParameter& entry, std::uint8_t code) {
  return "parametru " + std::to_string(code) + " (" + std::string(entry.parameter) + ")";
}

// Every failure path sets the error text, whether the check refuses the file, throws, or the
// parser rejects the content. On success the text is left as the caller passed it.
std::optional<std::vector<Bytes>> LoadConfigFileValues(Host& host, const std::string& fileName,
                                                       std::string& error) {
  Bytes image(kFileImageSize);
  std::size_t size = 0;
  try {
    if (!LoadAndCheckFile(host, fileName, kConfigFileTag, image, size)) {
      error = fileName + ": " + kBadFileFormat;
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  auto values = ParseConfigFile(image.data(), size);
  if (!values) error = fileName + ": " + kBadFileFormat;
  return values;
}

std::string BackupFolder(Host& host, bool simulated) {
  const std::string data = host.dataFolder();
  if (data.empty()) return {};
  return PathToUtf8(PathFromUtf8(data) / (simulated ? kSimulatedBackupsSubfolder : kBackupsSubfolder));
}

// A folder that is missing or cannot be opened gives an empty list, and an error on the way ends
// the list with what was found so far. Neither is reported.
std::vector<std::string> ListBackups(const std::string& folder) {
  std::vector<std::pair<std::array<int, 7>, std::string>> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end;
       it.increment(ec)) {
    std::string name = PathToUtf8(it->path().filename());
    std::error_code kind;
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
  // Sets the message and returns the empty result in one step, so each later failure names the
  // folder and its reason.
  const auto fail = [&](const std::string& why) {
    error = std::string(kBackupNotKept) + " w folderze " + folder + ": " + why;
    return std::nullopt;
  };
  std::error_code ec;
  const std::filesystem::path place = PathFromUtf8(folder);
  std::filesystem::create_directories(place, ec);
  // The error code is tested, not the return value, which is also false when the folder already
  // exists.
  if (ec) return fail(ec.message());
  const LocalDateTime t = host.localTime();
  char year[16];
  std::snprintf(year, sizeof year, "%04d", t.year);  // four digits, as ListBackups reads them
  const std::string stem = kBackupPrefix + std::string(year) + "-" + TwoDigits(t.month) + "-" +
                           TwoDigits(t.day) + "_" + TwoDigits(t.hour) + "-" + TwoDigits(t.minute) + "-" +
                           TwoDigits(t.second);
  std::filesystem::path path = place / (stem + kBackupExt);
  // Takes the first free name: if "..._14-07-09.ncf" exists, "_02" is tried, then "_03". If the
  // existence test itself fails it returns false, the loop ends, and the write reports the
  // trouble.
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = place / (stem + "_" + TwoDigits(n) + kBackupExt);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  std::string why;
  // The write comes before any removal, so a failed save costs no older backup.
  if (!WriteFileAtomically(PathToUtf8(path), bytes, &why)) return fail(why);
  // The oldest go first, by the time in their names; the new one stays even
  // when names from a clock set ahead sort after it.
  const std::string written = PathToUtf8(path.filename());
  std::vector<std::string> others = ListBackups(folder);
  std::erase(others, written);
  // The added 1 counts the new file, which was taken out of the list. With 200 others, i = 0 gives
  // 200 < 201 and the oldest goes, then 201 < 201 stops, leaving 200 in all. Adding on the left
  // avoids an unsigned subtraction that would wrap for a short list. A failed removal is ignored;
  // that file is listed again at the next backup.
  for (std::size_t i = 0; i + kBackupsKept < others.size() + 1; ++i)
    std::filesystem::remove(place / PathFromUtf8(others[i]), ec);
  // Checked last, after the removals, so a returned name was a file on disk at that moment.
  if (!std::filesystem::is_regular_file(path, ec)) return fail(written + " zniknął zaraz po zapisaniu");
  return PathToUtf8(path);
}

}  // namespace kx5
