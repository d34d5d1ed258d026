#include "eventlog/LogPanel.h"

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
  // One row at y 16 across the 489-pixel group: the gaps are closed up, the gauge
  // is narrower and each button only as wide as its caption needs (with room for a
  // wider desktop font), so that "Eksport PDF" fits beside "Zapisz do pliku".
  ButtonPobierz.setText("POBIERZ");
  ButtonPobierz.setGeometry({8, 16, 59, 25});
  ButtonSTOP.setText("STOP");
  ButtonSTOP.setGeometry({71, 16, 45, 25});
  TempBar.setGeometry({120, 20, 41, 17});
  TempBar.setPosition(0);
  ButtonKasuj.setText("KASUJ ");
  ButtonKasuj.setGeometry({165, 16, 51, 25});
  ButtonCLR.setText("CLR");
  ButtonCLR.setGeometry({220, 16, 33, 25});
  Button1.setText("Drukuj");
  Button1.setGeometry({257, 16, 49, 25});
  ButtonZapisz.setText("Zapisz do pliku");
  ButtonZapisz.setGeometry({310, 16, 88, 25});
  ButtonEksportPdf.setText("Eksport PDF");
  ButtonEksportPdf.setGeometry({402, 16, 79, 25});
  // The first row is full: the CSV export opens a second one below "Eksport PDF".
  ButtonEksportCsv.setText("Eksport CSV");
  ButtonEksportCsv.setGeometry({402, 44, 79, 25});
  trm.setGeometry({0, 72, 481, 257});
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

void LogPanel::ResetDownload() {
  recordsAnnounced = -1;
  recordsReceived = 0;
  downloadEnded = false;
  noteShown = false;
  records.clear();
}

}  // namespace kx5
