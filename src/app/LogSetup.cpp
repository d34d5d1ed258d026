#include "app/TMain.h"
#include "link/Commands.h"

namespace kx5 {

// Creation steps of the event log and the maintenance buttons: their handlers, and the
// download's replies shown by the window.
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
  logDownload.SetPresenter(this);
}

}  // namespace kx5
