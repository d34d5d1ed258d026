// Saving the window's configuration to a ".ncf" file and opening one again.
#include <stdexcept>

#include "app/ConfigImage.h"
#include "app/FilePlaces.h"
#include "app/TMain.h"
#include "configfile/ConfigFile.h"
#include "platform/AtomicFile.h"

namespace kx5 {

namespace {
constexpr char kCannotSave[] = "Nie można zapisać pliku ";
constexpr char kFirstConfigFileName[] = "konfiguracja.ncf";
constexpr char kConfigSaved[] = "Zapisano: ";
}  // namespace

void TMain::SaveConfigFile() {
  // Every value is taken before the dialog opens: a field that holds no number stops the save here.
  const std::vector<Bytes> values = ConfigFileValues(config);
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
  // The exports say they saved in a box; a configuration saved often says it quietly.
  PasekStanu.setText(kConfigSaved + SaveDialog.fileName);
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
  ClearDifferenceMarks(config);
  ApplyConfigFileValues(config, *values);
  config.TempLimitsKnown = true;
  ConfigFileName = OpenDialog.fileName;
  outcomes.Record(Outcome::Done);
  host.beep();
  host.messageBox(MsgIcon::Information, kConfigFileRead, MsgButtons::Ok);
}

}  // namespace kx5
