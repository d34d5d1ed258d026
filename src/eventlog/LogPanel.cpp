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
      trm(form, "trm", ControlKind::RichEdit, &group) {
  ButtonPobierz.setText("POBIERZ");
  ButtonPobierz.setGeometry({8, 16, 65, 25});
  ButtonSTOP.setText("STOP");
  ButtonSTOP.setGeometry({80, 16, 49, 25});
  TempBar.setGeometry({136, 20, 81, 17});
  TempBar.setPosition(0);
  ButtonKasuj.setText("KASUJ ");
  ButtonKasuj.setGeometry({224, 16, 57, 25});
  ButtonCLR.setText("CLR");
  ButtonCLR.setGeometry({296, 16, 33, 25});
  Button1.setText("Drukuj");
  Button1.setGeometry({344, 16, 49, 25});
  ButtonZapisz.setText("Zapisz do pliku");
  ButtonZapisz.setGeometry({400, 16, 81, 25});
  trm.setGeometry({0, 48, 481, 281});
}

}  // namespace kx5
