// Keeping a configuration safe: the read-back that verifies a write, the
// comparison of the window with a file, and the backup of every configuration
// read from the device.
#include <filesystem>
#include <stdexcept>

#include "app/ConfigImage.h"
#include "app/FilePlaces.h"
#include "app/TMain.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"

namespace kx5 {

namespace {
constexpr char kVerifyingCaption[] = "Sprawdzam zapis: odczyt z nadajnika";
constexpr char kVerifiedText[] = "Zapis sprawdzony: KX-5 przechowuje zapisaną konfigurację";
constexpr char kVerifyDiffers[] = "KX-5 przechowuje po zapisie inne wartości.\nZapisano | w KX-5:\n";
constexpr char kDeviceSide[] = "W KX-5";
constexpr char kFileSide[] = "W pliku";
constexpr char kFileDiffers[] = "Wartości w oknie różnią się od pliku (w oknie | w pliku):\n";
constexpr char kFileSame[] = "Wartości w oknie zgodne z plikiem ";
constexpr char kBackupSaved[] = "Konfiguracja odczytana, kopia zapasowa: ";
constexpr char kBackupFailed[] = "Nie zapisano kopii zapasowej konfiguracji: ";
constexpr char kNoBackupNoUpdate[] = "Nie zachowano konfiguracji: aktualizacja nie zostanie rozpoczęta";
constexpr char kNoBackupFolder[] = "Nie można otworzyć folderu kopii zapasowych ";
constexpr Millis kGapBeforeRequest{10};
constexpr int kPercent = 100;
}  // namespace

void TMain::SetupSafety() {
  Weryfikacja1.setText("Weryfikuj zapis");
  Porownaj1.setText("Porównaj z plikiem");
  Kopie1.setText("Kopie zapasowe…");
  Weryfikacja1.setChecked(settings.value(setting::kVerifyWrites) != "0");
  OnClickDo(Weryfikacja1, &TMain::Weryfikacja1Click);
  OnClickDo(Porownaj1, &TMain::Porownaj1Click);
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
// was written, and marks the fields the device holds otherwise.
bool TMain::VerifyWrite(const std::vector<Bytes>& written) {
  FormProgres.Start(kVerifyingCaption);
  ParameterImage readBack;
  verifyReading_ = true;
  for (const auto& entry : kConfigCatalogue) {
    engine.ResetTickCount();
    loop.sleep(kGapBeforeRequest);
    engine.SendFrame(entry.readCode, toBytes("T"));
    if (!engine.WaitForReply(kReadWait, entry.readCode)) {
      verifyReading_ = false;
      LastTransfer.unanswered = &entry;
      return false;
    }
    readBack.push_back(engine.ReplyData());
    FormProgres.Bar.setPosition(entry.readCode * kPercent / cmd::kLastParameterRead);
    loop.processPendingEvents();
  }
  verifyReading_ = false;
  LastTransfer.verified = true;
  LastTransfer.differences = CompareParameters(written, readBack);
  MarkDifferences(config, LastTransfer.differences, kDeviceSide);
  if (LastTransfer.differences.empty()) {
    PasekStanu.setText(kVerifiedText);
    return true;
  }
  PasekStanu.setText({});
  host.beep();
  host.messageBox(MsgIcon::Warning, kVerifyDiffers + DifferenceList(LastTransfer.differences),
                  MsgButtons::Ok);
  return false;
}

void TMain::KeepReadBackup() {
  std::string error;
  std::optional<std::string> saved;
  try {
    saved = KeepBackup(host, BuildConfigFile(ConfigFileValues(config)), error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (saved) {
    LastTransfer.backup = *saved;
    PasekStanu.setText(kBackupSaved + *saved);
    return;
  }
  // The read itself succeeded; the user learns that no copy of it is kept.
  outcomes.Record(Outcome::WriteFailed);
  PasekStanu.setText(kBackupFailed + error);
  host.messageBox(MsgIcon::Warning, kBackupFailed + error, MsgButtons::Ok);
}

void TMain::Porownaj1Click() {
  OpenDialog.initialDir = StartFolder(FileKind::Configuration, host, settings);
  OpenDialog.fileName = BareFileName(ConfigFileName);
  OpenDialog.filter = kConfigFileFilter;
  if (!host.executeFileDialog(OpenDialog)) return;
  RememberFolder(FileKind::Configuration, OpenDialog.fileName, settings);
  std::string error;
  const auto values = LoadConfigFileValues(host, OpenDialog.fileName, error);
  if (!values) {
    outcomes.Record(Outcome::BadFile);
    if (!error.empty()) host.messageBox(MsgIcon::Error, error, MsgButtons::Ok);
    return;
  }
  ParameterImage window;
  try {
    window = WindowParameters(config);
  } catch (...) {
    outcomes.Record(Outcome::Failed);  // a field that holds no number: the handler says which
    throw;
  }
  lastComparison_ = CompareParameters(window, FileParameters(*values));
  MarkDifferences(config, lastComparison_, kFileSide);
  if (lastComparison_.empty()) {
    PasekStanu.setText(kFileSame + BareFileName(OpenDialog.fileName));
    outcomes.Record(Outcome::Done);
    host.messageBox(MsgIcon::Information, kFileSame + BareFileName(OpenDialog.fileName), MsgButtons::Ok);
    return;
  }
  PasekStanu.setText({});
  outcomes.Record(Outcome::Differs);
  host.messageBox(MsgIcon::Warning, kFileDiffers + DifferenceList(lastComparison_), MsgButtons::Ok);
}

void TMain::Kopie1Click() {
  const std::string folder = BackupFolder(host);
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  if (folder.empty() || !host.openFolder(folder)) {
    outcomes.Record(Outcome::Failed);
    host.messageBox(MsgIcon::Error, kNoBackupFolder + folder, MsgButtons::Ok);
    return;
  }
  outcomes.Record(Outcome::Done);
}

bool TMain::BackupBeforeFirmware() {
  if (host.messageBox(MsgIcon::Question, kOfferBackup, MsgButtons::YesNo) != MsgAnswer::Yes) return true;
  ReadConfiguration();  // keeps the backup when the read is whole
  if (LastTransfer.outcome == Outcome::Done && !LastTransfer.backup.empty()) return true;
  outcomes.Record(Outcome::Failed);
  host.messageBox(MsgIcon::Error, kNoBackupNoUpdate, MsgButtons::Ok);
  return false;
}

}  // namespace kx5
