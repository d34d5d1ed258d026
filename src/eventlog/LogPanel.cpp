#include "eventlog/LogPanel.h"

#include "eventlog/LogFormat.h"

namespace kx5 {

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

bool LogPanel::Partial() const {
  return recordsAnnounced >= 0 && (!downloadEnded || recordsReceived < recordsAnnounced);
}

std::string LogPanel::PartialNote() const {
  if (!Partial()) return {};
  return "Rejestr niepełny: odebrano " + std::to_string(recordsReceived) + " z " +
         std::to_string(recordsAnnounced) + " zdarzeń";
}

std::vector<TextLine> LogPanel::DownloadedLines() const {
  std::vector<TextLine> out;
  for (const std::string& line : downloadHeader) out.push_back({line, clBlack});
  for (const EventRecord& record : records)
    if (auto line = FormatEventLine(record)) out.push_back(std::move(*line));
  // The end line takes the colour of the line before it, as in the view.
  if (downloadEnded) out.push_back({kLogEndLine, out.empty() ? clBlack : out.back().color});
  if (Partial()) out.push_back({" " + PartialNote(), clRed});
  return out;
}

void LogPanel::ResetDownload() {
  recordsAnnounced = -1;
  recordsReceived = 0;
  downloadEnded = false;
  noteShown = false;
  records.clear();
  downloadHeader.clear();
}

}  // namespace kx5
