#include "app/ConfigImage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "configfile/ConfigFile.h"
#include "controls/Control.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "platform/Host.h"
#include "platform/Settings.h"

namespace kx5 {

namespace {

constexpr char kBackupsSubfolder[] = "backups";
constexpr char kBackupPrefix[] = "kx5_";
constexpr char kBackupExt[] = ".ncf";

std::uint8_t FlagsByte(const ConfigView& view, const std::array<std::string_view, 8>& boxes) {
  std::uint8_t b = 0;
  for (std::string_view name : boxes)
    b = static_cast<std::uint8_t>((b << 1) | (!name.empty() && view.control(name).checked()));
  return b;
}

void SetFlags(ConfigView& view, const std::array<std::string_view, 8>& boxes, std::uint8_t b) {
  for (std::size_t i = 0; i < boxes.size(); ++i)
    if (!boxes[i].empty()) view.control(boxes[i]).setChecked(b & (0x80 >> i));
}

// A configuration apart from any window: the groups' controls and the password
// field a file fills, on a form of their own.
struct DetachedConfiguration {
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

bool IsBackupName(const std::string& name) {
  return name.starts_with(kBackupPrefix) && name.ends_with(kBackupExt);
}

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
        values.push_back({static_cast<std::uint8_t>(config.control(field.control).itemIndex() & 0xFF)});
        break;
      case FileFieldKind::TempCorrection:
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
  config.ShowTempMin();
  config.ShowTempMax();
  config.ShowTempCorrection();
}

ParameterImage WindowParameters(const ConfigView& view) {
  ParameterImage image;
  for (const auto& entry : kConfigCatalogue) image.push_back(view.ParameterValue(entry));
  return image;
}

ParameterImage FileParameters(const std::vector<Bytes>& fileValues) {
  DetachedConfiguration detached;
  ApplyConfigFileValues(detached.view, fileValues);
  return WindowParameters(detached.view);
}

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

std::string BackupFolder(Host& host) {
  const std::string data = host.dataFolder();
  if (data.empty()) return {};
  return (std::filesystem::path(data) / kBackupsSubfolder).string();
}

std::vector<std::string> ListBackups(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (IsBackupName(name) && it->is_regular_file(ec)) names.push_back(name);
  }
  // The names carry the date and time, so their order is that of the backups.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> KeepBackup(Host& host, const Bytes& file, std::string& error) {
  const std::string folder = BackupFolder(host);
  if (folder.empty()) {
    error = "brak folderu danych programu";
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = folder + ": " + ec.message();
    return std::nullopt;
  }
  const LocalDateTime t = host.localTime();
  const std::string stem = kBackupPrefix + std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" +
                           TwoDigits(t.day) + "_" + TwoDigits(t.hour) + "-" + TwoDigits(t.minute) + "-" +
                           TwoDigits(t.second);
  std::filesystem::path path = std::filesystem::path(folder) / (stem + kBackupExt);
  // "_02" and on sort after the second's first backup ('_' after '.').
  for (int n = 2; std::filesystem::exists(path, ec); ++n)
    path = std::filesystem::path(folder) / (stem + "_" + TwoDigits(n) + kBackupExt);
  const std::string_view bytes(reinterpret_cast<const char*>(file.data()), file.size());
  if (!WriteFileAtomically(path.string(), bytes, &error)) {
    error = path.string() + ": " + error;
    return std::nullopt;
  }
  const auto names = ListBackups(folder);
  for (std::size_t i = 0; i + kBackupsKept < names.size(); ++i)
    std::filesystem::remove(std::filesystem::path(folder) / names[i], ec);
  return path.string();
}

}  // namespace kx5
