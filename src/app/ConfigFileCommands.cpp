// Saving the window's configuration to a ".ncf" file and opening one again.
#include <stdexcept>

#include "app/FilePlaces.h"
#include "app/TMain.h"
#include "configfile/ConfigFile.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"

namespace kx5 {

namespace {
constexpr char kCannotSave[] = "Nie można zapisać pliku ";
constexpr char kFirstConfigFileName[] = "konfiguracja.ncf";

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
}  // namespace

void TMain::SaveConfigFile() {
  // Every value is taken before the dialog opens: a field that holds no number stops the save here.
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
  const Bytes image = BuildConfigFile(values);
  std::copy(image.begin(), image.end(), FileImage.begin());

  SaveDialog.defaultExt = kConfigFileExt;
  SaveDialog.initialDir = StartFolder(FileKind::Configuration, host, settings);
  // The file this configuration came from or went to, as an editor offers its document's name.
  SaveDialog.fileName = ConfigFileName.empty() ? kFirstConfigFileName : BareFileName(ConfigFileName);
  if (!host.executeFileDialog(SaveDialog)) return;
  RememberFolder(FileKind::Configuration, SaveDialog.fileName, settings);
  try {
    WriteFileImage(SaveDialog.fileName, image.size());
    ConfigFileName = SaveDialog.fileName;
  } catch (const std::runtime_error& error) {
    outcomes.Record(Outcome::WriteFailed);
    host.messageBox(MsgIcon::Error, error.what(), MsgButtons::Ok);
    return;
  }
  outcomes.Record(Outcome::Done);
}

void TMain::WriteFileImage(const std::string& fileName, std::size_t count) {
  if (count > FileImage.size()) throw std::logic_error("more bytes than the file image holds");
  std::string error;
  // A new file beside the old one, renamed over it only when whole: a failed save
  // never leaves a half-written file in place of a good one.
  const std::string_view bytes(reinterpret_cast<const char*>(FileImage.data()), count);
  if (!WriteFileAtomically(fileName, bytes, &error))
    throw std::runtime_error(kCannotSave + fileName + ": " + error);
}

void TMain::OpenConfigFile() {
  OpenDialog.initialDir = StartFolder(FileKind::Configuration, host, settings);
  OpenDialog.fileName = BareFileName(ConfigFileName);
  OpenDialog.filter = kConfigFileFilter;
  if (!host.executeFileDialog(OpenDialog)) return;
  RememberFolder(FileKind::Configuration, OpenDialog.fileName, settings);
  std::size_t size = 0;
  bool loaded = false;
  try {
    loaded = LoadAndCheckFile(host, OpenDialog.fileName, kConfigFileTag, FileImage, size);
  } catch (...) {
    outcomes.Record(Outcome::BadFile);  // the handler that gets it shows why
    throw;
  }
  if (!loaded) {
    outcomes.Record(Outcome::BadFile);
    return;
  }
  const auto values = ParseConfigFile(FileImage.data(), size);
  if (!values) {
    outcomes.Record(Outcome::BadFile);
    host.messageBox(MsgIcon::Error, kBadFileFormat, MsgButtons::Ok);
    return;
  }
  // Values only, never colours: each control marks itself when its value changes.
  for (std::size_t i = 0; i < kConfigFileFields.size(); ++i) {
    const FileField& field = kConfigFileFields[i];
    const Bytes& value = (*values)[i];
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
  config.TempLimitsKnown = true;
  config.ShowTempMin();
  config.ShowTempMax();
  config.ShowTempCorrection();
  ConfigFileName = OpenDialog.fileName;
  outcomes.Record(Outcome::Done);
  host.beep();
  host.messageBox(MsgIcon::Information, kConfigFileRead, MsgButtons::Ok);
}

}  // namespace kx5
