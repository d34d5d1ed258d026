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

std::string ToCp1250(const std::string& utf8) {
  const Bytes bytes = EncodeCp1250Lossy(utf8);  // "?" for what the code page lacks, as in the text file
  return std::string(bytes.begin(), bytes.end());
}

// The download's header lines head the document while they still open the view
// as the download put them there; every other line, edits included, is the body.
pdf::PdfLogLines SplitForPdf(const std::vector<TextLine>& view, const std::vector<std::string>& header,
                             const std::string& partialNote) {
  pdf::PdfLogLines out;
  const bool headed = !header.empty() && view.size() >= header.size() &&
                      std::equal(header.begin(), header.end(), view.begin(),
                                 [](const std::string& h, const TextLine& line) { return h == line.text; });
  const std::size_t headingCount = headed ? header.size() : 0;
  for (std::size_t i = 0; i < view.size(); ++i) {
    (i < headingCount ? out.heading : out.body).push_back(ToCp1250(view[i].text));
    (i < headingCount ? out.headingColors : out.bodyColors).push_back(view[i].color);
  }
  // A partial log says so on the first page too, not only after its last record.
  if (!partialNote.empty()) {
    out.heading.push_back(ToCp1250(" " + partialNote));
    out.headingColors.push_back(clRed);
  }
  return out;
}

// The saved message, and under it the note of a partial log: the file says so as well.
std::string SavedText(const std::string& saved, const std::string& partialNote) {
  return partialNote.empty() ? saved : saved + "\n\n" + partialNote;
}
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
    bool written = false;
    try {
      written = WriteFileAtomically(dialog.fileName, LogTextFile(log.lines.lines()));
    } catch (const std::exception&) {
      written = false;  // a name the file system refuses is a failed write like any other
    }
    outcomes.Record(written ? Outcome::Done : Outcome::WriteFailed);
    if (written)
      host.messageBox(MsgIcon::Information, SavedText("Zapisano plik historii", log.PartialNote()),
                      MsgButtons::Ok);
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
    bool written = false;
    std::string why;
    try {
      written = write(dialog.fileName, why);
    } catch (const std::exception& error) {
      written = false;  // as for the text file: any failure to write is "Błąd zapisu"
      why = error.what();
    }
    outcomes.Record(written ? Outcome::Done : Outcome::WriteFailed);
    if (written)
      host.messageBox(MsgIcon::Information, SavedText(savedText, log.PartialNote()), MsgButtons::Ok);
    else  // these exports are this program's own: they may say why, unlike the text file's fixed message
      host.messageBox(MsgIcon::Error,
                      why.empty() ? std::string(kWriteFailed) : std::string(kWriteFailed) + ": " + why,
                      MsgButtons::Ok);
  }
  // The configuration save sets its own extension, folder and name but relies on the filter.
  dialog.filter = kConfigFilter;
}

void TMain::ButtonEksportPdfClick() {
  ExportLogAs(kPdfExt, kPdfFilter, "Zapisano plik PDF", [this](const std::string& file, std::string& why) {
    return pdf::ExportLogPdf(file, SplitForPdf(log.lines.lines(), log.downloadHeader, log.PartialNote()),
                             &why);
  });
}

void TMain::ButtonEksportCsvClick() {
  ExportLogAs(kCsvExt, kCsvFilter, "Zapisano plik CSV", [this](const std::string& file, std::string& why) {
    return WriteFileAtomically(file, LogCsv(log.records, log.PartialNote()), &why);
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
