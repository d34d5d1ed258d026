/*
 * Runs the main window: builds the controls, lists and picks serial ports, logs in and out, and
 * shows what the device sends. User actions enter through wrapped handlers; logging in and out run
 * as engine commands, while replies come back from the session through the presenter methods.
 * Connection display and login display are separate states: LineClosing resets the first,
 * ShowLoggedOut the second, and a full disconnect needs both. A lost port, a logout and closing
 * the window all log out on screen first and close the line afterwards.
 */
#include "app/TMain.h"

#include <algorithm>

#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "services/Messages.h"

namespace kx5 {

namespace {
constexpr char kNoVersion[] = "KX-5 v ...";
constexpr char kCommandRefused[] = "Polecenie nie zostało wykonane: trwa inna wymiana z KX-5";
}  // namespace

// Members are initialised in their declaration order, not in the order of this list. The engine is
// a reference into the session, so the session must stay declared before it, and the controls
// before the views that are built on them.
TMain::TMain(const WindowServices& s)
    : Form("Main", kMainCaption),
      services(s.core()),
      loop(s.loop),
      ComPort(s.port),
      host(s.host),
      settings(s.settings),
      PanelKomunikacji(*this, "PanelKomunikacji", ControlKind::Panel),
      ButtonCom(*this, "ButtonCom", ControlKind::Button, &PanelKomunikacji),
      ComCombo(*this, "ComCombo", ControlKind::ComboBox, &PanelKomunikacji),
      Label_haslo(*this, "Label_haslo", ControlKind::Label, &PanelKomunikacji),
      Edit_haslo(*this, "Edit_haslo", ControlKind::Edit, &PanelKomunikacji),
      Button_polacz(*this, "Button_polacz", ControlKind::Button, &PanelKomunikacji),
      Button_rozlacz(*this, "Button_rozlacz", ControlKind::Button, &PanelKomunikacji),
      Edit_status(*this, "Edit_status", ControlKind::Edit, &PanelKomunikacji),
      Edit_logon(*this, "Edit_logon", ControlKind::Edit, &PanelKomunikacji),
      SpeedButton1(*this, "SpeedButton1", ControlKind::SpeedButton, &PanelKomunikacji),
      SpeedButton2(*this, "SpeedButton2", ControlKind::SpeedButton, &PanelKomunikacji),
      Icon_get(*this, "Icon_get", ControlKind::SpeedButton, &PanelKomunikacji),
      Icon_put(*this, "Icon_put", ControlKind::SpeedButton, &PanelKomunikacji),
      GroupBox3(*this, "GroupBox3", ControlKind::GroupBox),
      Button_zmiana_hasla(*this, "Button_zmiana_hasla", ControlKind::Button, &GroupBox3),
      ButtonResetlimit(*this, "ButtonResetlimit", ControlKind::Button, &GroupBox3),
      ButtonZegar(*this, "ButtonZegar", ControlKind::Button, &GroupBox3),
      ButtonRestart(*this, "ButtonRestart", ControlKind::Button, &GroupBox3),
      ButtonFirmware(*this, "ButtonFirmware", ControlKind::Button, &GroupBox3),
      TextWersja(*this, "TextWersja", ControlKind::Label, &GroupBox3),
      GroupBox7(*this, "GroupBox7", ControlKind::GroupBox),
      GroupBox6(*this, "GroupBox6", ControlKind::GroupBox),
      ButtonKonfig(*this, "ButtonKonfig", ControlKind::Button),
      GroupBox8(*this, "GroupBox8", ControlKind::GroupBox),
      BoxTelefony(*this, "BoxTelefony", ControlKind::GroupBox),
      BoxOpcjeWejsc(*this, "BoxOpcjeWejsc", ControlKind::GroupBox),
      BoxOpcjeWyjsc(*this, "BoxOpcjeWyjsc", ControlKind::GroupBox),
      BoxCzujnik(*this, "BoxCzujnik", ControlKind::GroupBox),
      Boxwejscia(*this, "Boxwejscia", ControlKind::GroupBox),
      Plik1(*this, "Plik1", ControlKind::MenuItem),
      Odczyt1(*this, "Odczyt1", ControlKind::MenuItem, &Plik1),
      Zapis1(*this, "Zapis1", ControlKind::MenuItem, &Plik1),
      Raport1(*this, "Raport1", ControlKind::MenuItem, &Plik1),
      Dane1(*this, "Dane1", ControlKind::MenuItem),
      Pobierz1(*this, "Pobierz1", ControlKind::MenuItem, &Dane1),
      Zapisz1(*this, "Zapisz1", ControlKind::MenuItem, &Dane1),
      Weryfikacja1(*this, "Weryfikacja1", ControlKind::MenuItem, &Dane1),
      Porownaj1(*this, "Porownaj1", ControlKind::MenuItem, &Dane1),
      UsunZaznaczenia1(*this, "UsunZaznaczenia1", ControlKind::MenuItem, &Dane1),
      Kopie1(*this, "Kopie1", ControlKind::MenuItem, &Dane1),
      Info1(*this, "Info1", ControlKind::MenuItem),
      Oprogramie1(*this, "Oprogramie1", ControlKind::MenuItem, &Info1),
      PasekStanu(*this, "PasekStanu", ControlKind::StatusBar),
      status(*this, GroupBox6, GroupBox7, BoxTelefony),
      log(*this, GroupBox8),
      config(*this, {BoxTelefony, BoxOpcjeWejsc, BoxOpcjeWyjsc, BoxCzujnik, Boxwejscia}, s.settings),
      session(s.loop, s.port, s.host),
      engine(session.Engine()),
      configBoxes{&BoxTelefony, &Boxwejscia, &BoxOpcjeWejsc, &BoxCzujnik, &BoxOpcjeWyjsc} {
  setupControls();

  // The creation handler.
  AppClosing = false;
  // Exceptions that escape a handler reach HandleException: every handler the
  // window attaches, the timer, the receive event and the parse after a quiet line
  // are wrapped by Guarded.
  session.SetPresenter(this);
  // Wraps the handler the session passes in and runs it at once, so an exception in it is reported
  // here instead of reaching the event loop.
  session.SetGuard([this](const std::function<void()>& handler) { Guarded(handler)(); });
  ComPort.onFailure = [this](const std::string& message) { ComPortFailure(message); };
  PortNames.clear();
  PortDevices.clear();
  ShowLoggedOut();
  SetupConfiguration();
  StatusDisplayOff();
  log.trm.setItems({});
  SetupLogAndMaintenance();
  SetupSafety();
  // Off until a port is known: FillPortList switches it on again only when the list has a first
  // entry with a name.
  Button_polacz.setEnabled(false);
  FillPortList();
  // The timer starts last, so the first tick finds the controls, handlers and presenter in place.
  session.StartTimer();
}

// The port is only referenced here, and its callback captures this window; both links back are cut
// before the members are destroyed.
TMain::~TMain() {
  ComPort.onFailure = nullptr;
  session.SetPresenter(nullptr);
}

void TMain::setupControls() {
  ButtonCom.setText("COM?");
  Label_haslo.setText("HASŁO");
  Edit_haslo.setMaxLength(4);
  Edit_haslo.setMasked(true);
  // The stored password is filled in, so a login can be started without typing.
  Edit_haslo.setText(settings.value(setting::kAccessPassword));
  Edit_haslo.setHint("Hasło dostępu (4 cyfry)");
  Button_polacz.setText("POŁĄCZ");
  Button_polacz.setHint("Połącz do sterownika ZORM");
  Button_rozlacz.setText("ROZŁĄCZ");
  Button_rozlacz.setEnabled(false);
  Button_rozlacz.setHint("Rozłącz od sterownika  ZORM");
  Edit_status.setReadOnly(true);
  Edit_status.setText("ROZŁĄCZONY");
  Edit_status.setColor(clRed);
  Edit_logon.setReadOnly(true);
  Edit_logon.setText("WYLOGOWANY");
  Edit_logon.setColor(clRed);
  SpeedButton1.setHint("Zapisz konfiguracje do pliku");
  SpeedButton2.setHint("Otwórz konfiguracje z pliku");
  Icon_get.setHint("Odczytaj konfiguracje z ZORM");
  Icon_put.setHint("Zapisz konfiguracje do ZORM");

  GroupBox3.setText("Opcje KX-5");
  Button_zmiana_hasla.setText("Zmiana hasła");
  ButtonResetlimit.setText("Zeruj liczniki");
  ButtonZegar.setText("Ustaw Zegar");
  ButtonRestart.setText("Restart KX-5");
  ButtonFirmware.setText("Aktualizacja");
  TextWersja.setText(kNoVersion);
  TextWersja.setHint("Wersja frimware w sterowniku ZORM");
  TextWersja.setFontColor(clGray);
  TextWersja.setUnderline(true);

  GroupBox7.setText("Modem GSM");
  GroupBox6.setText("Stan");
  ButtonKonfig.setText("Konfiguracja");
  GroupBox8.setText("Rejestr zdarzeń");

  BoxTelefony.setText("Numery telefonów");
  BoxOpcjeWejsc.setText("Opcje wejść");
  BoxOpcjeWyjsc.setText("Opcje wyjść");
  BoxCzujnik.setText("Czujnik temperatury");
  Boxwejscia.setText("Wejścia");
  for (Control* box : configBoxes) box->setVisible(false);

  Plik1.setText("Plik");
  Odczyt1.setText("Odczyt");
  Zapis1.setText("Zapis");
  Raport1.setText("Raport serwisowy");
  Dane1.setText("Dane");
  Pobierz1.setText("Odczyt");
  Zapisz1.setText("Zapisz");
  Info1.setText("Info");
  Oprogramie1.setText("O programie");

  OnClickDo(ButtonCom, &TMain::ButtonComClick);
  ComCombo.OnChange = Guarded([this] { ComComboChange(); });
  ComCombo.OnExit = Guarded([this] { ComComboExit(); });
  Edit_haslo.OnKeyPress = [this](char32_t& key) { Edit_hasloKeyPress(key); };
  Edit_haslo.OnExit = Guarded([this] { Edit_hasloExit(); });
  OnClickDo(Button_polacz, &TMain::Button_polaczClick);
  OnClickDo(Button_rozlacz, &TMain::Button_rozlaczClick);
  OnClickDo(ButtonKonfig, &TMain::ButtonKonfigClick);
  OnClickDo(Oprogramie1, &TMain::Oprogramie1Click);
  OnClickDo(Raport1, &TMain::Raport1Click);
  FormJakieCOM.Button1.OnClick = Guarded([this] { ButtonComClick(); });
}

// Returns a new function that owns the handler and catches exceptions derived from std::exception;
// other thrown types pass through. The result captures this window and must not be run after it is
// destroyed.
std::function<void()> TMain::Guarded(std::function<void()> handler) {
  return [this, handler = std::move(handler)] {
    try {
      handler();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  };
}

void TMain::OnClickDo(Control& control, void (TMain::*handler)()) {
  control.OnClick = Guarded([this, handler] { (this->*handler)(); });
}

// The common end of failed handlers. The type of the exception decides the recorded outcome and
// the message: a SerialPortError counts as a port error and names the port, anything else as a
// plain failure with its own text.
void TMain::HandleException(const std::exception& error) {
  // A connection attempt switches this button off before opening the port; an exception there
  // skips the rest, and without this line the user could not try again.
  Button_polacz.setEnabled(true);
  const auto* portError = dynamic_cast<const SerialPortError*>(&error);
  outcomes.Record(portError ? Outcome::PortError : Outcome::Failed);
  // The port's trouble in one message: which port, what to check; the system's words only after that.
  if (portError) {
    host.beep();
    host.messageBox(MsgIcon::Error, PortFaultText(PortName, *portError), MsgButtons::Ok);
  } else {
    host.messageBox(MsgIcon::Error, error.what(), MsgButtons::Ok);
  }
  // An exception from opening the port also skips the line that hides this window, so it is hidden
  // here.
  FormCom.setVisible(false);
  // While closing, an error must not keep the program running, so the end is signalled here as
  // well as in FormClose.
  if (AppClosing) {
    terminated_ = true;
    if (OnTerminate) OnTerminate();
    loop.processPendingEvents();
  }
}

void TMain::ComPortFailure(const std::string& message) {
  // Read before ShowLoggedOut, which marks the session logged out; read later it would be false
  // and the adapter would not be watched for.
  const bool wasLoggedIn = session.LoggedIn();
  // Waits in progress are given up first, as no reply can come through a vanished port.
  engine.AbandonWaits();
  ShowLoggedOut();
  Disconnect();
  // Watching starts before the message, which may stay up while the adapter is plugged in again.
  if (wasLoggedIn) reconnect.Start();
  HandleException(SerialPortError(message, PortFault::Vanished));
}

void TMain::FormClose() {
  // Set before the other steps, so an error handled from here on ends the program.
  AppClosing = true;
  reconnect.Stop();
  engine.AbandonWaits();
  ShowLoggedOut();
  StatusDisplayOff();
  Disconnect();
  terminated_ = true;
  if (OnTerminate) OnTerminate();
}

// ---- Ports -----------------------------------------------------------------

void TMain::EnumerateSerialPorts() {
  auto found = services.ports.Enumerate();
  // A failed enumeration keeps the previous lists; an empty but successful one clears them.
  if (!found) return;
  PortNames.clear();
  PortDevices.clear();
  std::vector<std::string> result;
  for (const auto& port : *found) {
    // Both lists get one entry per port in the same order, so an index into the drop-down also
    // finds the adapter's text.
    PortDevices.push_back(PortDeviceText(port));
    PortNames.push_back(port.name);
    result.push_back(port.name);
  }
  reconnect.Listed(*found);
  ComCombo.setItems(std::move(result));
}

// Reads the ports again and selects the first one, replacing an earlier choice. With no ports the
// button stays off and PortName keeps its old value.
void TMain::FillPortList() {
  Button_polacz.setEnabled(false);
  EnumerateSerialPorts();
  if (ComCombo.items().empty() || ComCombo.items().front().empty()) return;
  ComCombo.setItemIndex(0);
  // An open port keeps its line; the new name takes effect at the next opening.
  PortName = ComCombo.items().front();
  ShowChosenPortDevice();
  Button_polacz.setEnabled(true);
}

void TMain::ComComboChange() {
  if (ComCombo.itemIndex() < 0) return;
  Button_polacz.setEnabled(true);
  PortName = ComCombo.text();
  ShowChosenPortDevice();
}

void TMain::ShowChosenPortDevice() {
  // The drop-down shows names only ("ttyUSB0", "ttyUSB1"); its hint tells which adapter that is.
  const auto index = static_cast<std::size_t>(ComCombo.itemIndex());
  // With nothing selected the index is -1, which becomes the largest std::size_t value, fails the
  // comparison and gives an empty hint.
  ComCombo.setHint(index < PortDevices.size() ? PortDevices[index] : std::string());
}

// Leaving the field without a selected entry blocks connecting, since text alone names no listed
// port.
void TMain::ComComboExit() {
  if (ComCombo.itemIndex() < 0) Button_polacz.setEnabled(false);
}

void TMain::ButtonComClick() {
  FormJakieCOM.setVisible(true);
  // Refreshes the lists before they are copied below; it also resets the drop-down to the first
  // port.
  FillPortList();
  FormJakieCOM.PortyCom.setItems({});
  FormJakieCOM.DevCom.setItems({});
  FormJakieCOM.PortyCom.setItems(PortNames);
  FormJakieCOM.DevCom.setItems(PortDevices);
}

bool TMain::ConnectAgain(const std::string& port) {
  // Back under another name, it is in the drop-down only once the list is read again.
  FillPortList();
  const auto& items = ComCombo.items();
  const auto at = std::find(items.begin(), items.end(), port);
  // False means the port is not listed and nothing was tried. True means only that a connection
  // was attempted, not that the login succeeded.
  if (at == items.end()) return false;
  // The iterator distance is the row: with COM3 and COM5 listed, COM5 gives 1. Setting PortName is
  // left to ComComboChange, called next, because Button_polaczClick opens PortName.
  ComCombo.setItemIndex(static_cast<int>(at - items.begin()));
  ComComboChange();
  Button_polaczClick();
  return true;
}

// ---- Connect, log in, log out ----------------------------------------------

void TMain::Button_polaczClick() {
  // Runs as one engine command, so opening the port and logging in cannot overlap another exchange
  // with the device.
  engine.RunCommand("login", [this] {
    Button_polacz.setEnabled(false);
    FormCom.setVisible(true);
    // Lets the connecting window be painted before the port is opened, which may hold up the loop.
    loop.processPendingEvents();
    session.EnableTimer();
    // A port that is already open is kept, and the press goes straight on to the login. Without a
    // selected entry nothing is opened.
    if (ComCombo.itemIndex() >= 0 && !ComPort.isOpen()) {
      reconnect.Connecting(PortName);
      session.Open(PortName);
    }
    FormCom.setVisible(false);
    if (ComPort.isOpen()) {
      ShowConnected();
      const Outcome login = session.LogIn(Edit_haslo.text());
      // No message here: a missing answer is recorded by ExchangeFailed, and reporting it as a
      // wrong password would mislead the user.
      if (login == Outcome::NoAnswer) return;
      if (login == Outcome::Done) {
        configKnown_ = false;  // a new connection: what the device holds is not known yet
        ShowLoggedIn();
        outcomes.Record(Outcome::Done);
      } else {
        outcomes.Record(Outcome::PasswordRefused);
        host.beep();
        host.messageBox(MsgIcon::Error, kWrongPassword, MsgButtons::Ok);
        loop.processPendingEvents();
      }
    }
    FormCom.setVisible(false);
  });
}

void TMain::ShowConnected() {
  Edit_status.setText("POŁĄCZONY");
  Edit_status.setColor(clLime);
  // The port cannot be changed while it is open; LineClosing releases the list again.
  ComCombo.setEnabled(false);
  Button_rozlacz.setEnabled(true);
  ButtonFirmware.setEnabled(true);
  session.RaiseLines();
}

void TMain::Button_rozlaczClick() {
  engine.RunCommand("logout", [this] {
    // The download stops and the window shows the logged-out state before the logout command goes
    // out, so no status poll is left running beside it.
    logDownload.Stop();
    Edit_status.setText("ROZŁĄCZONY");
    Edit_status.setColor(clRed);
    ComCombo.setEnabled(true);
    Button_rozlacz.setEnabled(false);
    ShowLoggedOut();
    // The message appears only when the logout is confirmed, but the line is closed below whatever
    // the outcome.
    if (session.LogOut() == Outcome::Done) {
      outcomes.Record(Outcome::Done);
      host.beep();
      host.messageBox(MsgIcon::Information, kLoggedOutMessage, MsgButtons::Ok);
    }
    StatusDisplayOff();
    Disconnect();
  });
}

void TMain::Edit_hasloKeyPress(char32_t& key) {
  // Return (13), Backspace (8) and the digits pass; any other key is set to 0, which drops it. So
  // '7' is kept and 'a' is not.
  if (key == 13 || key == 8 || (key >= '0' && key <= '9')) return;
  key = 0;
}

void TMain::Edit_hasloExit() {
  // Counts characters, not UTF-8 bytes. Leaving the field with "12" gives 2, which is under 4, so
  // the stored password comes back; "1234" stays.
  if (Utf8ToU32(Edit_haslo.text()).size() < 4) Edit_haslo.setText(settings.value(setting::kAccessPassword));
}

void TMain::ShowLoggedIn() {
  session.MarkLoggedIn();
  Edit_logon.setText("ZALOGOWANY");
  Edit_logon.setColor(clLime);
  EnterState(WindowState::LoggedIn);
  // Comes after EnterState so that its rule for ButtonPobierz, off while a transfer runs, has the
  // last word.
  StatusDisplayOn();
}

// Also runs when nobody is logged in, from the constructor and when closing, so each step must
// tolerate being repeated. It leaves the port open; closing it is the work of Disconnect.
void TMain::ShowLoggedOut() {
  // A download cut off by a logout or a lost link: what came stays, marked as partial.
  ShowPartialLogNote();
  logDownload.Stop();
  session.SetStatusPoll(false);
  Edit_logon.setText("WYLOGOWANY");
  Edit_logon.setColor(clRed);
  session.MarkLoggedOut();
  EnterState(WindowState::LoggedOut);
  StatusDisplayOff();
  // The version belongs to the device that was logged in, so text and colour return to the unknown
  // state.
  TextWersja.setText(kNoVersion);
  TextWersja.setFontColor(clGray);
  status.BarRSSI.setPosition(0);
}

void TMain::ExchangeFailed(std::uint8_t) { outcomes.Record(Outcome::NoAnswer); }

void TMain::CommandRefused(const std::string&) {
  // Said at once, beside the window: a box would stand over the running transfer's own messages.
  host.beep();
  PasekStanu.setText(kCommandRefused);
}

void TMain::StatusDisplayOn() {
  session.SetStatusPoll(true);
  status.ShowOn();
  log.ButtonPobierz.setEnabled(!transferring_);
}

void TMain::StatusDisplayOff() {
  session.SetStatusPoll(false);
  status.ShowOff();
}

// The display is reset before the line is closed. LineClosing stands apart because the session
// calls it too, through the presenter interface.
void TMain::Disconnect() {
  LineClosing();
  session.CloseLine();
}

void TMain::LineClosing() {
  logDownload.Stop();
  // What the status bar said of the device (a read, a verify, its backup) is not of the next one.
  PasekStanu.setText({});
  Edit_status.setText("ROZŁĄCZONY");
  Edit_status.setColor(clRed);
  ComCombo.setEnabled(true);
  Button_rozlacz.setEnabled(false);
}

void TMain::RestartTimer() { session.RestartTimer(); }

void TMain::Pause(Millis duration) { session.Pause(duration); }

// ---- Window ----------------------------------------------------------------

void TMain::ButtonKonfigClick() {
  // One box stands for all five, which holds as long as they are shown and hidden together, as
  // here and in setupControls.
  const bool show = !BoxTelefony.visible();
  for (Control* box : configBoxes) box->setVisible(show);
}

void TMain::Oprogramie1Click() {
  TFInfo info(settings);
  host.showModal(info);
}

void TMain::VersionReceived(int v) {
  TextWersja.setText(VersionText(v));
  // Black marks a version read from the device; grey marks the placeholder.
  TextWersja.setFontColor(clBlack);
}

void TMain::StatusReceived(const StatusReply& reply) {
  // The reply is shown first, then the transfer buttons are enabled, since a reply proves that the
  // device answers.
  status.StatusReceived(reply);
  EnableTransfer();
}

}  // namespace kx5
