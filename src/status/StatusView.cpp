/*
 * Builds the controls of the status display and paints decoded status replies onto them. The
 * constructor creates the controls under three parents and sets their fixed texts; after that
 * StatusReceived updates them from each reply. A short reply changes only the controls whose bytes
 * came, and the others keep what they showed before. ShowOff greys the display and hides the
 * status bar, ShowOn brings the bar back, and the colours return with the next reply that carries
 * them.
 */
#include "status/StatusView.h"

#include "status/StatusFormat.h"

namespace kx5 {

namespace {
Color inputColor(bool on) { return on ? clLime : clRed; }
// Outputs use the opposite colours to inputs: an active output is red, an active input lime.
Color outputColor(bool on) { return on ? clRed : clLime; }
Color goodColor(bool on) { return on ? clLime : clRed; }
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
  // Matches `panels` entry by entry, so a change to one order needs the same in the other.
  // PanelPK, the sixth, is captioned Out1 and PanelFab, the last, F.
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

void StatusView::StatusReceived(const StatusReply& reply) {
  const StatusRecord& r = reply.record;
  if (reply.carries(StatusPart::Ports)) {
    // Relies on the first five entries of `panels` being the inputs in order.
    for (std::size_t i = 0; i < r.inputs.size(); ++i) panels[i]->setColor(inputColor(r.inputs[i]));
    PanelPK.setColor(outputColor(r.outputs[0]));
    PanelOut2.setColor(outputColor(r.outputs[1]));
    PanelOut3.setColor(outputColor(r.outputs[2]));
  }
  if (reply.carries(StatusPart::Events)) {
    LabelZd.setText("Zd: " + std::to_string(r.eventsWaiting));
    // F takes the input colours, lime when set, although it shares its byte with OUT4.
    PanelFab.setColor(inputColor(r.f));
    PanelOut4.setColor(outputColor(r.outputs[3]));
  }
  if (reply.carries(StatusPart::Modem)) StatusBar.setText(ModemStateText(r.modemState));
  if (reply.carries(StatusPart::Signal)) BarRSSI.setPosition(SignalBarPosition(r.signal));
  if (reply.carries(StatusPart::Sms)) LabelSMS.setText(std::to_string(r.smsUsed) + " z");
  if (reply.carries(StatusPart::Voice)) LabelVoice.setText(std::to_string(r.voiceUsed) + " z");
  if (reply.carries(StatusPart::Supply)) Uzs.setText(FormatSupplyVoltage(r.supplyReading));
  if (reply.carries(StatusPart::Battery)) Ubat.setText(FormatSupplyVoltage(r.batteryReading));
  if (reply.carries(StatusPart::Temperature)) Temp1.setText(FormatStatusTemperature(r.temperatureReading));
  // These colours come from the last byte alone: a reply of 12 bytes changes the three readings
  // but leaves their old colours.
  if (reply.carries(StatusPart::States)) {
    static constexpr Color kTempColors[] = {clGray, clLime, clRed, clSkyBlue};
    // The mask keeps the index within the four colours even for a record that DecodeStatus did not
    // build.
    Temp1.setColor(kTempColors[r.temperatureState & 3]);
    Uzs.setColor(goodColor(r.supplyGood));
    Ubat.setColor(goodColor(r.batteryGood));
  }
}

void StatusView::ShowOff() {
  StatusBar.setVisible(false);
  for (Control* panel : panels) panel->setColor(clBtnFace);
  LabelSMS.setText("");
  LabelVoice.setText("");
  // The edits keep their last text and lose just the colour.
  for (Control* edit : {&Temp1, &Ubat, &Uzs}) edit->setColor(clGray);
}

void StatusView::ShowOn() {
  StatusBar.setVisible(true);
  // Text from before ShowOff is dropped, so the bar stays empty until a reply carries the modem's
  // state.
  StatusBar.setText("");
  LabelSMS.setText("");
  LabelVoice.setText("");
}

}  // namespace kx5
