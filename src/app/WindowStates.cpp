// Which controls of the main window are usable in each of its states, in one table.
#include "app/TMain.h"

namespace kx5 {

namespace {
enum class Enable : std::uint8_t { Off, On, Keep };  // Keep: as the last change left it
}  // namespace

void TMain::EnterState(WindowState state) {
  using enum Enable;
  const struct {
    Control& control;
    Enable in[4];  // in the order of WindowState
  } table[] = {
      // "COM?", the file buttons, the menu "Plik" and "Drukuj" are usable in every state;
      // the log view's own commands (its file, exports, "CLR") also logged out, so that a log cut off by a
      // lost link can
      // be kept; "ROZŁĄCZ" and the port list follow the port (ShowConnected, Disconnect), but a
      // transfer turns "ROZŁĄCZ" off until it ends (EndTransfer). While a transfer runs no other
      // command of the device is usable: it could not start before the transfer ends. Logged in,
      // Icon_get and Icon_put wait for the device's first answer (EnableTransfer), and the
      // port list turns "POŁĄCZ" on in any state (FillPortList, ComComboChange).
      // clang-format off
      //                          LoggedOut  LoggedIn  Downloading  Transferring
      {Edit_haslo,               {On,        Off,      On,          Keep}},
      {Button_polacz,            {On,        Off,      Keep,        Keep}},
      {ButtonKonfig,             {On,        On,       Off,         Keep}},
      {ButtonFirmware,           {On,        On,       Off,         Off}},
      {Button_zmiana_hasla,      {Off,       On,       Off,         Off}},
      {ButtonRestart,            {Off,       On,       Off,         Off}},
      {ButtonResetlimit,         {Off,       On,       Off,         Off}},
      {ButtonZegar,              {Off,       On,       Off,         Off}},
      {log.ButtonPobierz,        {Off,       On,       Off,         Off}},
      {log.ButtonSTOP,           {Off,       On,       On,          Off}},
      {log.ButtonCLR,            {On,        On,       Off,         Keep}},
      {log.ButtonZapisz,         {On,        On,       Off,         Keep}},
      {log.ButtonEksportPdf,     {On,        On,       Off,         Keep}},
      {log.ButtonEksportCsv,     {On,        On,       Off,         Keep}},
      {log.ButtonKasuj,          {Off,       On,       Off,         Off}},
      {Icon_get,                 {Off,       Keep,     Off,         Off}},
      {Icon_put,                 {Off,       Keep,     Off,         Off}},
      {Pobierz1,                 {Off,       On,       Off,         Off}},
      {Zapisz1,                  {Off,       On,       Off,         Off}},
      // clang-format on
  };
  for (const auto& row : table) {
    const Enable enable = row.in[static_cast<std::size_t>(state)];
    if (enable != Keep) row.control.setEnabled(enable == On);
  }
  // The log's lines are arriving during a download: it is edited once they are in.
  log.trm.setReadOnly(state == WindowState::Downloading);
  transferring_ = state == WindowState::Transferring;
  if (transferring_) Button_rozlacz.setEnabled(false);
}

void TMain::EndTransfer() {
  // A failed exchange has already logged the window out, and maybe closed the port.
  transferring_ = false;
  if (LoggedIn()) EnterState(WindowState::LoggedIn);
  Button_rozlacz.setEnabled(ComPort.isOpen());
}

void TMain::EnableTransfer() {
  Icon_get.setEnabled(true);
  Icon_put.setEnabled(true);
}

}  // namespace kx5
