#pragma once
// The live status display: the groups "Stan" and "Modem GSM" and the two
// counter labels of "Numery telefonów".
#include "controls/Control.h"
#include "status/StatusRecord.h"

namespace kx5 {

class StatusView {
 public:
  StatusView(Form& form, Control& groupStan, Control& groupModem, Control& boxTelefony);

  // Shows a status reply. A reply shorter than the record shows the parts it
  // carries whole and leaves the others as they are.
  void StatusReceived(const StatusReply& reply);
  // Greys the panels and edits; the texts stay.
  void ShowOff();
  // Shows the status bar and clears its text and the counters.
  void ShowOn();

  // "Stan"
  Control PanelIN1, PanelIN2, PanelIN3, PanelIN4, PanelIN5, PanelFab, PanelPK, PanelOut2, PanelOut3,
      PanelOut4;
  Control LabelTemp, Temp1, LabelUbat, Ubat, LabelUzs, Uzs;
  // "Modem GSM"
  Control StatusBar, LabelZd, LabelSyg, BarRSSI;
  // "Numery telefonów"
  Control LabelSMS, LabelVoice;

  Control* panels[10];
};

}  // namespace kx5
