#include "status/StatusView.h"

#include "status/StatusFormat.h"

namespace kx5 {

namespace {
Color inputColor(bool on) { return on ? clLime : clRed; }
Color outputColor(bool on) { return on ? clRed : clLime; }
Color goodColor(bool on) { return on ? clLime : clRed; }
std::uint16_t word(const Bytes& d, std::size_t at) {
  return static_cast<std::uint16_t>(d[at] | (d[at + 1] << 8));
}
}  // namespace

StatusView::StatusView(Form& form, Control& stan, Control& modem, Control& telefony)
    : PanelIN1(form, "PanelIN1", ControlKind::Panel, &stan),
      PanelIN2(form, "PanelIN2", ControlKind::Panel, &stan),
      PanelIN3(form, "PanelIN3", ControlKind::Panel, &stan),
      PanelIN4(form, "PanelIN4", ControlKind::Panel, &stan),
      PanelIN5(form, "PanelIN5", ControlKind::Panel, &stan),
      PanelFab(form, "PanelFab", ControlKind::Panel, &stan),
      PanelPK(form, "PanelPK", ControlKind::Panel, &stan),
      PanelOut2(form, "PanelOut2", ControlKind::Panel, &stan),
      PanelOut3(form, "PanelOut3", ControlKind::Panel, &stan),
      PanelOut4(form, "PanelOut4", ControlKind::Panel, &stan),
      LabelTemp(form, "LabelTemp", ControlKind::Label, &stan),
      Temp1(form, "Temp1", ControlKind::Edit, &stan),
      LabelUbat(form, "LabelUbat", ControlKind::Label, &stan),
      Ubat(form, "Ubat", ControlKind::Edit, &stan),
      LabelUzs(form, "LabelUzs", ControlKind::Label, &stan),
      Uzs(form, "Uzs", ControlKind::Edit, &stan),
      StatusBar(form, "StatusBar", ControlKind::StatusBar, &modem),
      LabelZd(form, "LabelZd", ControlKind::Label, &modem),
      LabelSyg(form, "LabelSyg", ControlKind::Label, &modem),
      BarRSSI(form, "BarRSSI", ControlKind::Gauge, &modem),
      LabelSMS(form, "LabelSMS", ControlKind::Label, &telefony),
      LabelVoice(form, "LabelVoice", ControlKind::Label, &telefony),
      panels{&PanelIN1, &PanelIN2,  &PanelIN3,  &PanelIN4,  &PanelIN5,
             &PanelPK,  &PanelOut2, &PanelOut3, &PanelOut4, &PanelFab} {
  const char* captions[] = {"In1", "In2", "In3", "In4", "In5", "Out1", "Out2", "Out3", "Out4", "F"};
  for (int i = 0; i < 10; ++i) panels[i]->setText(captions[i]);
  LabelTemp.setText("Temp.");
  LabelUbat.setText("Bateria");
  LabelUzs.setText("Zasilacz 5V");
  // Readings to look at, not to type into.
  for (Control* reading : {&Temp1, &Ubat, &Uzs}) reading->setReadOnly(true);
  LabelZd.setText("Zd: 0");
  LabelZd.setHint("Ilość zdarzeń do obsługi");
  LabelSyg.setText("Syg. GSM:");
  BarRSSI.setMaximum(20);
  BarRSSI.setColor(clBtnFace);
  BarRSSI.setFontColor(clBlue);
  LabelSMS.setText("0 z");
  LabelSMS.setHint("Ilość wykorzystanych SMS z limitu dobowego");
  LabelVoice.setText("0 z");
  LabelVoice.setHint("Ilość wykorzystanych połączeń głosowych z limitu dobowego");
}

void StatusView::StatusReceived(const Bytes& d) {
  const std::size_t n = d.size();
  if (n > 0) {
    for (int i = 0; i < 5; ++i) panels[i]->setColor(inputColor(d[0] >> i & 1));
    PanelPK.setColor(outputColor(d[0] >> 5 & 1));
    PanelOut2.setColor(outputColor(d[0] >> 6 & 1));
    PanelOut3.setColor(outputColor(d[0] >> 7 & 1));
  }
  if (n > 1) {
    LabelZd.setText("Zd: " + std::to_string(d[1] & 0x3F));
    PanelFab.setColor(inputColor(d[1] >> 7 & 1));
    PanelOut4.setColor(outputColor(d[1] >> 6 & 1));
  }
  if (n > 2) StatusBar.setText(ModemStateText(d[2]));
  if (n > 3) BarRSSI.setPosition(SignalBarPosition(d[3]));
  if (n > 4) LabelSMS.setText(std::to_string(d[4]) + " z");
  if (n > 5) LabelVoice.setText(std::to_string(d[5]) + " z");
  if (n > 7) Uzs.setText(FormatSupplyVoltage(word(d, 6)));
  if (n > 9) Ubat.setText(FormatSupplyVoltage(word(d, 8)));
  if (n > 11) Temp1.setText(FormatStatusTemperature(word(d, 10)));
  if (n > 12) {
    static constexpr Color kTempColors[] = {clGray, clLime, clRed, clSkyBlue};
    Temp1.setColor(kTempColors[d[12] & 3]);
    Uzs.setColor(goodColor(d[12] >> 2 & 1));
    Ubat.setColor(goodColor(d[12] >> 3 & 1));
  }
}

void StatusView::ShowOff() {
  StatusBar.setVisible(false);
  for (Control* panel : panels) panel->setColor(clBtnFace);
  LabelSMS.setText("");
  LabelVoice.setText("");
  for (Control* edit : {&Temp1, &Ubat, &Uzs}) edit->setColor(clGray);
}

void StatusView::ShowOn() {
  StatusBar.setVisible(true);
  StatusBar.setText("");
  LabelSMS.setText("");
  LabelVoice.setText("");
}

}  // namespace kx5
