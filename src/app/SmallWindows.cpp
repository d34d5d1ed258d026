#include "app/SmallWindows.h"

namespace kx5 {

TFormProgres::TFormProgres()
    : Form("FormProgres"),
      Panel_bar(*this, "Panel_bar", ControlKind::Panel),
      Label_Bar(*this, "Label_Bar", ControlKind::Label, &Panel_bar),
      Bar(*this, "Bar", ControlKind::Gauge, &Panel_bar) {
  Panel_bar.setVisible(false);
  Label_Bar.setText("Pobieram konfiguracje");
  Bar.setFontColor(clNavy);
  Bar.setMaximum(100);
  Bar.setPosition(0);
  // It shows work that runs on: only its end closes it.
  OnCloseQuery = [this] { return !Panel_bar.visible(); };
}

void TFormProgres::Start(const std::string& text) {
  setVisible(true);
  Panel_bar.setVisible(true);
  Label_Bar.setText(text);
  Bar.setPosition(0);
}

void TFormProgres::Finish() {
  setVisible(false);
  Panel_bar.setVisible(false);
}

TFormCom::TFormCom() : Form("FormCom"), Label1(*this, "Label1", ControlKind::Label) {
  Label1.setText("Trwa otwieranie portu COM");
}

TFormJakieCOM::TFormJakieCOM()
    : Form("FormJakieCOM", "Porty COM"),
      Label1(*this, "Label1", ControlKind::Label),
      PortyCom(*this, "PortyCom", ControlKind::Memo),
      DevCom(*this, "DevCom", ControlKind::Memo),
      Button1(*this, "Button1", ControlKind::Button) {
  Label1.setText("Dostępne porty COM w systemie");
  Button1.setText("Odświerz");
}

TFInfo::TFInfo()
    : Form("FInfo", "Info"),
      LabelTitle(*this, "LabelTitle", ControlKind::Label),
      LabelContact(*this, "LabelContact", ControlKind::Label),
      LabelMaker(*this, "LabelMaker", ControlKind::Label),
      ButtonOK(*this, "ButtonOK", ControlKind::Button) {
  LabelTitle.setText("Konfigurator KX-5 v1.0");
  LabelContact.setText(
      "Serwis KX-5\nul. Serwisowa 1\n00-001 Warszawa\ntel. +48 22 000 00 00\nserwis@kx5.example");
  LabelMaker.setText("Producent: KX-5");
  ButtonOK.setText("OK");
  ButtonOK.OnClick = [this] { Close(); };
}

}  // namespace kx5
