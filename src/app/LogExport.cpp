#include <algorithm>
#include <functional>

#include "app/FilePlaces.h"
#include "app/TMain.h"
#include "eventlog/LogCsv.h"
#include "eventlog/LogView.h"
#include "link/Commands.h"
#include "pdf/PdfLogExport.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "services/LogFiles.h"
#include "services/Messages.h"

namespace kx5 {

namespace {
constexpr char kPrintJob[] = "Wydruk historii KX5";
constexpr char kLogExt[] = "txt";
constexpr char kLogFilter[] = "*.txt";
constexpr char kConfigFilter[] = "*.ncf";  // what the configuration save finds afterwards
constexpr char kPdfExt[] = "pdf";
constexpr char kPdfFilter[] = "Dokument PDF|*.pdf";
constexpr char kCsvExt[] = "csv";
constexpr char kCsvFilter[] = "Plik CSV|*.csv";

}  // namespace

void TMain::ButtonZapiszClick() {
  // The window's one save dialog, shared with configuration files.
  FileDialog& dialog = SaveDialog;
  dialog.defaultExt = kLogExt;
  dialog.initialDir = StartFolder(FileKind::EventLog, host, settings);
  dialog.fileName = EventLogFileName(host.localTime(), kLogExt);  // never the configuration's name
  dialog.filter = kLogFilter;
  ShowPartialLogNote();
  // The name is written as the dialog gives it; the dialog adds its default extension to a bare one.
  if (!host.executeFileDialog(dialog)) {
    outcomes.Record(Outcome::Failed);
    host.messageBox(MsgIcon::Error, "Nie zapisano", MsgButtons::Ok);
  } else {
    RememberFolder(FileKind::EventLog, dialog.fileName, settings);
    const bool written = WriteLogText(dialog.fileName, log.lines.lines());
    outcomes.Record(written ? Outcome::Done : Outcome::WriteFailed);
    if (written)
      host.messageBox(MsgIcon::Information, SavedText(kLogTextSaved, log.PartialNote()), MsgButtons::Ok);
    else
      host.messageBox(MsgIcon::Error, kWriteFailed, MsgButtons::Ok);
  }
  dialog.filter = kConfigFilter;
}

void TMain::ExportLogAs(const char* ext, const char* filter, const char* savedText,
                        const std::function<bool(const std::string& file, std::string& why)>& write,
                        const std::string& fileName) {
  FileDialog& dialog = SaveDialog;
  dialog.defaultExt = ext;
  dialog.initialDir = StartFolder(FileKind::EventLog, host, settings);
  dialog.fileName = fileName.empty() ? EventLogFileName(host.localTime(), ext) : fileName;
  dialog.filter = filter;
  ShowPartialLogNote();
  if (host.executeFileDialog(dialog)) {
    RememberFolder(FileKind::EventLog, dialog.fileName, settings);
    std::string why;
    const bool written = write(dialog.fileName, why);
    outcomes.Record(written ? Outcome::Done : Outcome::WriteFailed);
    if (written)
      host.messageBox(MsgIcon::Information, SavedText(savedText, log.PartialNote()), MsgButtons::Ok);
    else  // these exports are this program's own: they may say why, unlike the text file's fixed message
      host.messageBox(MsgIcon::Error, WriteFailedText(why), MsgButtons::Ok);
  }
  // The configuration save sets its own extension, folder and name but relies on the filter.
  dialog.filter = kConfigFilter;
}

void TMain::ButtonEksportPdfClick() {
  ExportLogAs(kPdfExt, kPdfFilter, kLogPdfSaved, [this](const std::string& file, std::string& why) {
    return WriteLogPdf(file, log.lines.lines(), log.downloadHeader, log.PartialNote(), why);
  });
}

void TMain::ButtonEksportCsvClick() {
  ExportLogAs(kCsvExt, kCsvFilter, kLogCsvSaved, [this](const std::string& file, std::string& why) {
    return WriteLogCsv(file, log.records, log.PartialNote(), why);
  });
}

void TMain::Button1Click() {
  if (!host.printerSetupDialog()) return;
  ShowPartialLogNote();
  host.printLines(kPrintJob, log.lines.lines());
}

void TMain::ButtonCLRClick() {
  log.lines.Clear();
  log.ResetDownload();  // an emptied log exports no rows and is no partial log
  logDownload.Forget();
  log.TempBar.setPosition(0);
}

void TMain::ButtonKasujClick() {
  // Run as a command: no status poll may start while the erase waits for its reply.
  engine.RunCommand("log erase", [this] {
    host.beep();
    // It cannot be undone: Enter answers "Nie".
    if (host.messageBox(MsgIcon::Warning, kAskEraseLog, MsgButtons::YesNoDefaultNo) != MsgAnswer::Yes) return;
    if (maintenance.EraseLog() != Outcome::Done) return;
    outcomes.Record(Outcome::Done);
    host.messageBox(MsgIcon::Information, kLogErased, MsgButtons::Ok);
  });
}

}  // namespace kx5
