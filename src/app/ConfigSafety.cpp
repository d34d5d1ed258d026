// Keeping a configuration safe: the read-back that verifies a write, the
// comparison of the window with a file, and the backup of every configuration
// read from the device.
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "app/FilePlaces.h"
#include "app/TMain.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "platform/FileAccess.h"
#include "services/Backups.h"
#include "services/ConfigImage.h"

namespace kx5 {

namespace {
constexpr char kVerifyingCaption[] = "Sprawdzam zapis: odczyt z nadajnika";
constexpr char kBackupCaption[] = "Kopia przed zapisem: odczyt z nadajnika";
constexpr char kWriteNotStarted[] =
    "Zapis do KX-5 nie został rozpoczęty: nie zachowano kopii konfiguracji.\n";
constexpr char kBeforeWrite[] = "Odczyt przed zapisem: ";
constexpr char kDeviceSide[] = "W KX-5";
constexpr char kFileSide[] = "W pliku";
constexpr char kFileDiffers[] = "Wartości w oknie różnią się od pliku (w oknie | w pliku):\n";
constexpr char kFileSame[] = "Wartości w oknie zgodne z plikiem ";
constexpr char kCompareTitle[] = "Porównaj z plikiem";
constexpr char kFileMarked[] =
    ": pola o innych wartościach mają niebieską ramkę (Dane > Usuń zaznaczenie różnic)";
constexpr char kBackupSaved[] = "Konfiguracja odczytana, kopia zapasowa: ";
constexpr char kBackupBeforeWriteSaved[] = "Kopia zapasowa przed zapisem: ";
constexpr char kNoBackupNoUpdate[] = "Nie zachowano konfiguracji: aktualizacja nie zostanie rozpoczęta";
constexpr char kNoBackupFolder[] = "Nie można otworzyć folderu kopii zapasowych ";
}  // namespace

void TMain::SetupSafety() {
  Weryfikacja1.setText("Weryfikuj zapis");
  Porownaj1.setText(kCompareTitle);
  UsunZaznaczenia1.setText("Usuń zaznaczenie różnic");
  Kopie1.setText("Kopie zapasowe…");
  Weryfikacja1.setChecked(settings.value(setting::kVerifyWrites) != "0");
  OnClickDo(Weryfikacja1, &TMain::Weryfikacja1Click);
  OnClickDo(Porownaj1, &TMain::Porownaj1Click);
  OnClickDo(UsunZaznaczenia1, &TMain::UsunZaznaczenia1Click);
  OnClickDo(Kopie1, &TMain::Kopie1Click);
}

// Runs for a click on the menu item and, as for every checked state set, when
// the state changes: a click finds the state as stored and turns it over, a
// change stores the new state.
void TMain::Weryfikacja1Click() {
  const bool stored = settings.value(setting::kVerifyWrites) != "0";
  if (Weryfikacja1.checked() == stored)
    Weryfikacja1.setChecked(!stored);
  else
    settings.setValue(setting::kVerifyWrites, Weryfikacja1.checked() ? "1" : "0");
}

// Runs inside the write's command, after all 41 steps were confirmed: reads the
// 41 parameters back without putting them into the controls, which keep what
// was written, and marks the fields the device holds otherwise. A read-back
// that cannot complete says so, naming itself and the parameter, whatever the
// request engine showed (nothing, for parameter 80).
Outcome TMain::VerifyWrite(const std::vector<Bytes>& written) {
  FormProgres.Start(kVerifyingCaption);
  const ReadBack back = ConfigTransfer::Compared(written, ReadParameters(false));
  const ParameterRead& readBack = back.read;
  if (readBack.unanswered) {
    LastTransfer.step = ConfigTransferReport::Step::ReadBack;
    LastTransfer.unanswered = readBack.unanswered;
    const std::string text = ReadBackStoppedText(*readBack.unanswered);
    PasekStanu.setText(text);
    host.messageBox(MsgIcon::Error, text, MsgButtons::Ok);
    return Outcome::NoAnswer;
  }
  LastTransfer.verified = true;
  LastTransfer.differences = back.differences;
  MarkDifferences(config, LastTransfer.differences, kDeviceSide);
  // The write's step confirmed these, but the device holds something else: the window's value is
  // not in the device, which is what red says anywhere. It stays (the next write sends it again);
  // the device's value is in the field's note.
  for (const FieldDifference& d : LastTransfer.differences) config.MarkDiffering(*d.meta);
  if (readBack.whole() && LastTransfer.differences.empty()) {
    PasekStanu.setText(kVerifiedText);
    return Outcome::Done;
  }
  if (!readBack.incomplete.empty()) {
    LastTransfer.step = ConfigTransferReport::Step::ReadBack;
    LastTransfer.incomplete = readBack.incomplete;
  }
  PasekStanu.setText(ReadBackDiffersLine(back));
  host.beep();
  host.messageBox(MsgIcon::Warning, ReadBackFindings(back), MsgButtons::Ok);
  return readBack.incomplete.empty() ? Outcome::Differs : Outcome::Incomplete;
}

std::optional<std::string> TMain::KeepDeviceBackup(const std::vector<Bytes>& replies, std::string& error) {
  // What the device sent, with the password that opened it, as the file of a read would hold it.
  return kx5::KeepDeviceBackup(host, session.Simulated(), Edit_haslo.text(), settings.value(setting::kSimPin),
                               replies, error);
}

void TMain::KeepReadBackup() {
  std::string error;
  if (const auto saved = KeepDeviceBackup(LastTransfer.values, error)) {
    LastTransfer.backup = *saved;
    PasekStanu.setText(kBackupSaved + *saved);
    return;
  }
  // The read itself succeeded; the user learns that no copy of it is kept, and where and why.
  outcomes.Record(Outcome::WriteFailed);
  PasekStanu.setText(error);
  host.messageBox(MsgIcon::Warning, error, MsgButtons::Ok);
}

void TMain::Porownaj1Click() {
  OpenDialog.initialDir = StartFolder(FileKind::Configuration, host, settings);
  OpenDialog.fileName = BareFileName(ConfigFileName);
  OpenDialog.filter = kConfigFileFilter;
  // The file is only compared with, not opened: the dialog says so.
  OpenDialog.title = kCompareTitle;
  const bool chosen = host.executeFileDialog(OpenDialog);
  OpenDialog.title.clear();
  if (!chosen) return;
  RememberFolder(FileKind::Configuration, OpenDialog.fileName, settings);
  std::string error;
  const auto content = LoadConfigFile(host, OpenDialog.fileName, error);
  if (!content) {
    outcomes.Record(Outcome::BadFile);
    if (!error.empty()) host.messageBox(MsgIcon::Error, error, MsgButtons::Ok);
    return;
  }
  Configuration window;
  try {
    window = config.Take();
  } catch (...) {
    outcomes.Record(Outcome::Failed);  // a field that holds no number: the handler says which
    throw;
  }
  lastComparison_ = CompareConfigurations(window, content->configuration);
  MarkDifferences(config, lastComparison_, kFileSide);
  if (lastComparison_.empty()) {
    PasekStanu.setText(kFileSame + BareFileName(OpenDialog.fileName));
    outcomes.Record(Outcome::Done);
    host.messageBox(MsgIcon::Information, kFileSame + BareFileName(OpenDialog.fileName), MsgButtons::Ok);
    return;
  }
  PasekStanu.setText(BareFileName(OpenDialog.fileName) + kFileMarked);
  outcomes.Record(Outcome::Differs);
  host.messageBox(MsgIcon::Warning, kFileDiffers + DifferenceList(lastComparison_), MsgButtons::Ok);
}

void TMain::UsunZaznaczenia1Click() {
  ClearDifferenceMarks(config);
  PasekStanu.setText({});
}

void TMain::Kopie1Click() {
  // The folder of the device connected last: a simulated one keeps its backups apart.
  const std::string folder = BackupFolder(host, session.Simulated());
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(PathFromUtf8(folder), ignored);
  if (folder.empty() || !host.openFolder(folder)) {
    outcomes.Record(Outcome::Failed);
    host.messageBox(MsgIcon::Error, kNoBackupFolder + folder, MsgButtons::Ok);
    return;
  }
  outcomes.Record(Outcome::Done);
}

// Runs inside the firmware window's command, so the read runs at once rather than
// after whatever exchange was pending when the button was pressed.
bool TMain::BackupBeforeFirmware() {
  if (host.messageBox(MsgIcon::Question, kOfferBackup, MsgButtons::YesNo) != MsgAnswer::Yes) return true;
  ReadIntoWindow();  // keeps the backup when the read is whole
  if (LastTransfer.outcome == Outcome::Done && !LastTransfer.backup.empty()) return true;
  outcomes.Record(Outcome::Failed);
  host.messageBox(MsgIcon::Error, kNoBackupNoUpdate, MsgButtons::Ok);
  return false;
}

// Runs inside the write's command. "Tak" reads the device's configuration apart
// from the window, whose values are what is to be written, and keeps it as a
// backup; only a kept copy lets the write start.
bool TMain::BackupBeforeWrite() {
  if (host.messageBox(MsgIcon::Question, kOfferBackupBeforeWrite, MsgButtons::YesNo) != MsgAnswer::Yes)
    return true;
  FormProgres.Start(kBackupCaption);
  loop.processPendingEvents();
  Pause(kPauseBeforeTransfer);
  ParameterRead read = ReadParameters(false);
  FormProgres.Finish();
  LastTransfer.unanswered = read.unanswered;
  LastTransfer.incomplete = read.incomplete;
  std::string why;
  if (read.unanswered) {
    LastTransfer.outcome = Outcome::NoAnswer;
    why = kBeforeWrite + UnansweredRead(*read.unanswered) + ".";
  } else if (!read.incomplete.empty()) {
    LastTransfer.outcome = Outcome::Incomplete;
    for (const ConfigParameter* p : read.incomplete)
      why += (why.empty() ? "" : "\n") + (kBeforeWrite + ShortRead(*p)) + ".";
  } else if (const auto saved = KeepDeviceBackup(read.values, why)) {
    configKnown_ = true;
    LastTransfer.backup = *saved;
    PasekStanu.setText(kBackupBeforeWriteSaved + *saved);
    return true;
  } else {
    LastTransfer.outcome = Outcome::WriteFailed;
  }
  outcomes.Record(LastTransfer.outcome);
  PasekStanu.setText({});
  host.messageBox(MsgIcon::Error, kWriteNotStarted + why, MsgButtons::Ok);
  return false;
}

}  // namespace kx5
