#include "app/TFboot.h"
#include "app/TFhaslo_nowe.h"
#include "app/TMain.h"
#include "link/Commands.h"
#include "maintenance/Clock.h"
#include "services/Messages.h"

namespace kx5 {

void TMain::ButtonZegarClick() {
  // A second press during the exchange starts nothing: the command is already running.
  engine.RunCommand("clock", [this] {
    StatusDisplayOff();
    if (maintenance.SetClock(host.localTime()) != Outcome::Done) return;
    outcomes.Record(Outcome::Done);
    host.messageBox(MsgIcon::Information, kClockSet, MsgButtons::Ok);
    StatusDisplayOn();
  });
}

// Send-only commands run as commands too: one pressed during another exchange is refused
// (or, behind the status poll, sent when the poll's reply is in).
void TMain::ButtonRestartClick() {
  engine.RunCommand("restart", [this] { outcomes.Record(maintenance.Restart()); });
}

void TMain::ButtonResetlimitClick() {
  engine.RunCommand("reset counters", [this] { outcomes.Record(maintenance.ResetCounters()); });
}

// The password and firmware windows open and close.
void TMain::WindowOpened() {
  session.SetStatusPoll(false);
  session.EnableTimer();
}

void TMain::WindowClosed() {
  StatusDisplayOn();
  if (!LoggedIn()) log.ButtonPobierz.setEnabled(false);
}

void TMain::Button_zmiana_haslaClick() {
  // The window's own exchange runs inside this command, so no other starts meanwhile.
  engine.RunCommand("password window", [this] {
    StatusDisplayOff();
    TFhaslo_nowe window(*this);
    window.FormCreate();
    host.showModal(window);
    window.FormClose();
  });
}

void TMain::ButtonFirmwareClick() {
  engine.RunCommand("firmware window", [this] {
    if (LoggedIn() && !BackupBeforeFirmware()) return;
    if (ComCombo.itemIndex() >= 0 && !ComPort.isOpen()) session.Open(PortName);
    if (ComPort.isOpen()) ShowConnected();
    StatusDisplayOff();
    TFboot window(*this);
    window.FormCreate();
    host.showModal(window);
    window.FormClose();
  });
}

}  // namespace kx5
