// Saving the window's configuration to a ".ncf" file and opening one again.
#include <stdexcept>

#include "app/FilePlaces.h"
#include "app/TMain.h"
#include "configfile/ConfigFile.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "services/ConfigImage.h"
#include "services/Messages.h"

namespace kx5 {

namespace {
constexpr char kFirstConfigFileName[] = "konfiguracja.ncf";
constexpr char kConfigSaved[] = "Zapisano: ";
}  // namespace

void TMain::SaveConfigFile() {
  // Every value is taken before the dialog opens: a field that holds no number stops the save here.
  const Bytes image = ConfigFileBytes(WindowFileContent());

  SaveDialog.defaultExt = kConfigFileExt;
  SaveDialog.initialDir = StartFolder(FileKind::Configuration, host, settings);
  // The file this configuration came from or went to, as an editor offers its document's name.
  SaveDialog.fileName = ConfigFileName.empty() ? kFirstConfigFileName : BareFileName(ConfigFileName);
  if (!host.executeFileDialog(SaveDialog)) return;
  RememberFolder(FileKind::Configuration, SaveDialog.fileName, settings);
  try {
    WriteFileImage(SaveDialog.fileName, image);
    ConfigFileName = SaveDialog.fileName;
  } catch (const std::runtime_error& error) {
    outcomes.Record(Outcome::WriteFailed);
    host.messageBox(MsgIcon::Error, error.what(), MsgButtons::Ok);
    return;
  }
  outcomes.Record(Outcome::Done);
  // The exports say they saved in a box; a configuration saved often says it quietly.
  PasekStanu.setText(kConfigSaved + SaveDialog.fileName);
}

void TMain::WriteFileImage(const std::string& fileName, const Bytes& image) {
  std::string error;
  // A new file beside the old one, renamed over it only when whole: a failed save
  // never leaves a half-written file in place of a good one.
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!WriteFileAtomically(fileName, bytes, &error))
    throw std::runtime_error(kCannotSaveFile + fileName + ": " + error);
}

ConfigFileContent TMain::WindowFileContent() const {
  auto password = EncodeCp1250(Edit_haslo.text());
  if (!password)
    throw std::invalid_argument("Pole " + Edit_haslo.name() + " zawiera znak spoza Windows-1250");
  return {std::move(*password), config.Take()};
}

void TMain::OpenConfigFile() {
  OpenDialog.initialDir = StartFolder(FileKind::Configuration, host, settings);
  OpenDialog.fileName = BareFileName(ConfigFileName);
  OpenDialog.filter = kConfigFileFilter;
  if (!host.executeFileDialog(OpenDialog)) return;
  RememberFolder(FileKind::Configuration, OpenDialog.fileName, settings);
  OpenConfigFileAt(OpenDialog.fileName);
}

void TMain::OpenFileGiven(const std::string& fileName) {
  Guarded([this, &fileName] { OpenConfigFileAt(fileName); })();
}

void TMain::OpenConfigFileAt(const std::string& fileName) {
  std::optional<ConfigFileContent> opened;
  try {
    opened = OpenConfigFileShown(host, fileName);
  } catch (...) {
    outcomes.Record(Outcome::BadFile);  // the handler that gets it shows why
    throw;
  }
  if (!opened) {
    outcomes.Record(Outcome::BadFile);
    return;
  }
  const ConfigFileContent& content = *opened;
  // Values only, never colours: each control marks itself when its value changes.
  ClearDifferenceMarks(config);
  Edit_haslo.setText(DecodeCp1250(content.password));
  config.Show(content.configuration);
  config.HoldTempLimits(true);
  ConfigFileName = fileName;
  outcomes.Record(Outcome::Done);
  host.beep();
  host.messageBox(MsgIcon::Information, kConfigFileRead, MsgButtons::Ok);
}

}  // namespace kx5
