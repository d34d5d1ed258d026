/*
 * Builds the controls of the log group with their captions and keeps the state of the latest
 * download. Questions about that download are not worked out here: a DownloadedLog is built from
 * the fields and its answer passed on. ResetDownload puts the fields back to their starting values
 * and leaves the view's lines and the gauge as they are.
 */
#include "eventlog/LogPanel.h"

#include "eventlog/LogFormat.h"

namespace kx5 {

// Members are built in the order the struct declares them, so LogTabs exists before the pages that
// name it as parent, and TabWykres before Wykres.
LogPanel::LogPanel(Form& form, Control& group)
    : ButtonPobierz(form, "ButtonPobierz", ControlKind::Button, &group),
      ButtonSTOP(form, "ButtonSTOP", ControlKind::Button, &group),
      TempBar(form, "TempBar", ControlKind::Gauge, &group),
      ButtonKasuj(form, "ButtonKasuj", ControlKind::Button, &group),
      ButtonCLR(form, "ButtonCLR", ControlKind::Button, &group),
      Button1(form, "Button1", ControlKind::Button, &group),
      ButtonZapisz(form, "ButtonZapisz", ControlKind::Button, &group),
      ButtonEksportPdf(form, "ButtonEksportPdf", ControlKind::Button, &group),
      ButtonEksportCsv(form, "ButtonEksportCsv", ControlKind::Button, &group),
      trm(form, "trm", ControlKind::RichEdit, &group),
      LogTabs(form, "LogTabs", ControlKind::PageControl, &group),
      TabTekst(form, "TabTekst", ControlKind::TabSheet, &LogTabs),
      TabWykres(form, "TabWykres", ControlKind::TabSheet, &LogTabs),
      Wykres(form, "Wykres", ControlKind::Panel, &TabWykres) {
  ButtonPobierz.setText("POBIERZ");
  ButtonSTOP.setText("STOP");
  TempBar.setPosition(0);
  ButtonKasuj.setText("KASUJ ");
  ButtonCLR.setText("CLR");
  Button1.setText("Drukuj");
  ButtonZapisz.setText("Zapisz do pliku");
  ButtonEksportPdf.setText("Eksport PDF");
  ButtonEksportCsv.setText("Eksport CSV");
  TabTekst.setText("Tekst");
  TabWykres.setText("Wykres");
  Wykres.setText("Wykres temperatury");
  Wykres.setColor(clWindow);
}

DownloadedLog LogPanel::Downloaded() const {
  return {downloadHeader, records, recordsAnnounced, recordsReceived, downloadEnded};
}

// The counts decide; the records need no copy.
bool LogPanel::Partial() const {
  return DownloadedLog{{}, {}, recordsAnnounced, recordsReceived, downloadEnded}.Partial();
}

std::string LogPanel::PartialNote() const {
  return DownloadedLog{{}, {}, recordsAnnounced, recordsReceived, downloadEnded}.PartialNote();
}

std::vector<TextLine> LogPanel::DownloadedLines() const { return Downloaded().Lines(); }

void LogPanel::ResetDownload() {
  // -1 means no header has come yet, which must stay distinct from a header that announces 0
  // records.
  recordsAnnounced = -1;
  recordsReceived = 0;
  downloadEnded = false;
  noteShown = false;
  records.clear();
  downloadHeader.clear();
}

}  // namespace kx5
