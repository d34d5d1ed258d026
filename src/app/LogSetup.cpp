#include "app/TMain.h"
#include "link/Commands.h"

namespace kx5 {

// Creation steps of the event log and the maintenance buttons: their handlers
// and the replies they register with the dispatcher.
void TMain::SetupLogAndMaintenance() {
  log.lines.Clear();
  OnClickDo(log.ButtonPobierz, &TMain::ButtonPobierzClick);
  OnClickDo(log.ButtonSTOP, &TMain::ButtonSTOPClick);
  OnClickDo(log.ButtonZapisz, &TMain::ButtonZapiszClick);
  OnClickDo(log.ButtonEksportPdf, &TMain::ButtonEksportPdfClick);
  OnClickDo(log.ButtonEksportCsv, &TMain::ButtonEksportCsvClick);
  OnClickDo(log.Button1, &TMain::Button1Click);
  OnClickDo(log.ButtonCLR, &TMain::ButtonCLRClick);
  OnClickDo(log.ButtonKasuj, &TMain::ButtonKasujClick);
  OnClickDo(ButtonZegar, &TMain::ButtonZegarClick);
  OnClickDo(ButtonRestart, &TMain::ButtonRestartClick);
  OnClickDo(ButtonResetlimit, &TMain::ButtonResetlimitClick);
  OnClickDo(ButtonFirmware, &TMain::ButtonFirmwareClick);
  OnClickDo(Button_zmiana_hasla, &TMain::Button_zmiana_haslaClick);
  ButtonResetlimit.setHint("Zeruje liczniki SMS i Voice");

  // Logged out no download runs: what the device still streams after a logout or
  // a failed request must not bring back log controls or the status display.
  auto& dispatcher = session.Link().dispatcher();
  dispatcher.Register(cmd::kLogRequest, [this](const Bytes& d) {
    if (LoggedIn()) LogHeaderReceived(d);
  });
  dispatcher.Register(cmd::kLogRecord, [this](const Bytes& d) {
    if (LoggedIn()) LogRecordReceived(d);
  });
  dispatcher.Register(cmd::kLogEnd, [this](const Bytes& d) {
    if (LoggedIn()) LogEndReceived(d);
  });
  dispatcher.Register(cmd::kLogStop, [this](const Bytes& d) {
    if (LoggedIn()) LogStoppedReceived(d);
  });
}

}  // namespace kx5
