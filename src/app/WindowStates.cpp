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
      // "ROZŁĄCZ" and the port list follow the port (ShowConnected, Disconnect). Logged in,
      // Icon_get and Icon_put wait for the device's first answer (EnableTransfer), and the
      // port list turns "POŁĄCZ" on in any state (FillPortList, ComComboChange).
      // clang-format off
      //                          LoggedOut  LoggedIn  Downloading  Transferring
      {Edit_haslo,               {On,        Off,      On,          Keep}},
      {Button_polacz,            {On,        Off,      Keep,        Keep}},
      {ButtonKonfig,             {On,        On,       Off,         Keep}},
      {ButtonFirmware,           {On,        On,       Off,         Keep}},
      {Button_zmiana_hasla,      {Off,       On,       Off,         Keep}},
      {ButtonRestart,            {Off,       On,       Off,         Keep}},
      {ButtonResetlimit,         {Off,       On,       Off,         Keep}},
      {ButtonZegar,              {Off,       On,       Off,         Keep}},
      {log.ButtonPobierz,        {Off,       On,       Off,         Keep}},
      {log.ButtonSTOP,           {Off,       On,       On,          Keep}},
      {log.ButtonCLR,            {Off,       On,       Off,         Keep}},
      {log.ButtonZapisz,         {Off,       On,       Off,         Keep}},
      {log.ButtonEksportPdf,     {Off,       On,       Off,         Keep}},
      {log.ButtonEksportCsv,     {Off,       On,       Off,         Keep}},
      {log.ButtonKasuj,          {Off,       On,       Off,         Keep}},
      {Icon_get,                 {Off,       Keep,     Off,         Off}},
      {Icon_put,                 {Off,       Keep,     Off,         Off}},
      {Pobierz1,                 {Off,       On,       Off,         Keep}},
      {Zapisz1,                  {Off,       On,       Off,         Keep}},
      // clang-format on
  };
  for (const auto& row : table) {
    const Enable enable = row.in[static_cast<std::size_t>(state)];
    if (enable != Keep) row.control.setEnabled(enable == On);
  }
}

void TMain::EnableTransfer() {
  Icon_get.setEnabled(true);
  Icon_put.setEnabled(true);
}

}  // namespace kx5
