#pragma once
// The main window as a model: its controls, its state and its handlers. The
// Qt program shows it; the tests drive it as a user would.
//
// Threading: runs on the loop's thread. Handlers may run inside waits (clicks,
// ticks and replies are handled while a wait handles events); device commands go
// through RequestEngine::RunCommand so that they never overlap.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/Reconnect.h"
#include "app/SmallWindows.h"
#include "app/WindowOwner.h"
#include "app/WindowServices.h"
#include "config/ConfigCompare.h"
#include "config/ConfigView.h"
#include "controls/Control.h"
#include "eventlog/LogPanel.h"
#include "platform/Bytes.h"
#include "platform/EventLoop.h"
#include "platform/Host.h"
#include "platform/PortEnumerator.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"
#include "services/ConfigTransfer.h"
#include "services/LogDownload.h"
#include "services/Outcome.h"
#include "services/Services.h"
#include "services/Session.h"
#include "status/StatusView.h"

namespace kx5 {

struct ServiceReport;

inline constexpr char kMainCaption[] = "KX-5 Konfig v 1.01 ";

class TMain : public Form,
              public Session::Presenter,
              public LogDownload::Presenter,
              public WindowOwner,
              public Reconnect::Owner {
 public:
  // The public surface is what the programs and the tests use: the window's
  // controls and the handlers of what the user does (both drive the window as a
  // user would), read-only accessors of its state, and OnTerminate. The
  // services, the request engine, the timer and the internal handlers are
  // private; the parts that act on the main window reach what they need through
  // the interfaces it implements: the session (Session::Presenter), the password
  // and firmware windows (WindowOwner), the watch for a lost adapter (Reconnect::Owner).
  explicit TMain(const WindowServices& services);  // the creation handler
  ~TMain() override;

  // Closing the window: logs out locally, closes the port, ends the program.
  void FormClose();
  bool Terminated() const { return terminated_; }
  std::function<void()> OnTerminate;  // run when the program is to end

  // ---- What the user does: the controls' handlers ----
  // Ports.
  void ComComboChange();
  void ComComboExit();
  void ButtonComClick();
  // Connect, log in, log out.
  void Button_polaczClick();
  void Button_rozlaczClick();
  void Edit_hasloKeyPress(char32_t& key);
  void Edit_hasloExit();
  void ButtonKonfigClick();
  void Oprogramie1Click();
  // The configuration: read, write (device), the ".ncf" file through SpeedButton1 and SpeedButton2.
  void SpeedButton3Click() { ReadConfiguration(); }  // Icon_get
  void Pobierz1Click() { ReadConfiguration(); }
  void Icon_putClick() { WriteConfiguration(); }
  void Zapisz1Click() { WriteConfiguration(); }
  // ConfigSafety.cpp: the verify after a write, the comparison with a file, the backups.
  void Weryfikacja1Click();      // the verify on or off, kept in the settings
  void Porownaj1Click();         // "Porównaj z plikiem"
  void UsunZaznaczenia1Click();  // "Usuń zaznaczenie różnic": the marks of a verify or a comparison
  void Kopie1Click();            // opens the backups folder
  // A file the program was started with (a double-click on it): opened as the dialog's choice.
  void OpenFileGiven(const std::string& fileName);
  // The event log and the device's maintenance.
  void ButtonPobierzClick();
  void ButtonSTOPClick() { StopLogTransfer(); }
  void ButtonSTOPMouseDown() { StopLogTransfer(); }  // any mouse button
  void ButtonZapiszClick();
  void ButtonEksportPdfClick();  // the view as a PDF document
  void ButtonEksportCsvClick();  // the downloaded records as a CSV table
  void Button1Click();           // "Drukuj"
  // "Raport serwisowy": status, configuration, chart and log as a PDF, written by ReportWriter
  // when one is set (a test's), else by the core's own (WriteServiceReportPdf).
  void Raport1Click();
  void ButtonCLRClick();
  void ButtonKasujClick();
  void ButtonZegarClick();
  void ButtonRestartClick();
  void ButtonResetlimitClick();
  void ButtonFirmwareClick();
  void Button_zmiana_haslaClick();

  // ---- The window's state, read-only ----
  bool LoggedIn() const { return session.LoggedIn(); }
  bool StatusPollEnabled() const { return session.StatusPollEnabled(); }
  bool PortOpen() const override { return ComPort.isOpen(); }
  // The port the next "POŁĄCZ" opens, and the adapter of each listed port (the port list's hints).
  const std::string& ChosenPortName() const { return PortName; }
  const std::vector<std::string>& PortDeviceTexts() const { return PortDevices; }
  // A command or a wait for the device is under way.
  bool ExchangePending() const { return engine.ExchangePending(); }
  // No event-log download runs (its stop flag is set).
  bool LogStopped() const { return logDownload.Stopped(); }
  // The latest status reply as decoded and shown, for tools that print it, and how many have come.
  const StatusReply& LatestStatus() const { return session.LatestStatus(); }
  int StatusReplyCount() const { return session.StatusReplyCount(); }
  // When the latest status reply came, by the host's clock.
  const LocalDateTime& LatestStatusTime() const { return session.LatestStatusTime(); }
  // The firmware version was read from the device now logged in.
  bool VersionKnown() const { return session.Version().has_value(); }
  static constexpr char kNoVersion[] = "KX-5 v ...";
  // What the operations came to, beside the messages they show.
  const OutcomeRecord& Outcomes() const { return outcomes; }
  void ClearOutcomes() { outcomes.Clear(); }
  // How the latest configuration read or write ended.
  using ConfigTransferReport = kx5::ConfigTransferReport;
  const ConfigTransferReport& TransferReport() const { return LastTransfer; }
  // The save dialog shared by the configuration and the log, as the last save left it.
  const FileDialog& SharedSaveDialog() const { return SaveDialog; }
  // The five configuration groups that "Konfiguracja" shows and hides.
  std::span<Control* const> ConfigBoxes() const { return configBoxes; }
  // Where the latest comparison with a file found the window's values different.
  const std::vector<FieldDifference>& LastComparison() const { return lastComparison_; }

  // What paints the service report into its file; the programs supply it.
  std::function<bool(const ServiceReport& report, const std::string& file, std::string& why)> ReportWriter;

 private:
  static constexpr Millis kPauseBeforeTransfer = ConfigTransfer::kPauseBeforeTransfer;

  const Services services;
  EventLoop& loop;
  SerialPort& ComPort;
  ModalHost& host;
  Settings& settings;

 public:
  // ---- The window's controls ----
  // PanelKomunikacji
  Control PanelKomunikacji, ButtonCom, ComCombo, Label_haslo, Edit_haslo, Button_polacz, Button_rozlacz,
      Edit_status, Edit_logon, SpeedButton1, SpeedButton2, Icon_get, Icon_put;
  // Opcje KX-5
  Control GroupBox3, Button_zmiana_hasla, ButtonResetlimit, ButtonZegar, ButtonRestart, ButtonFirmware,
      TextWersja;
  // Modem GSM, Stan, Konfiguracja, Rejestr zdarzeń
  Control GroupBox7, GroupBox6, ButtonKonfig, GroupBox8;
  // The five configuration groups, hidden at start.
  Control BoxTelefony, BoxOpcjeWejsc, BoxOpcjeWyjsc, BoxCzujnik, Boxwejscia;
  // Menu
  Control Plik1, Odczyt1, Zapis1, Raport1, Dane1, Pobierz1, Zapisz1, Weryfikacja1, Porownaj1,
      UsunZaznaczenia1, Kopie1, Info1, Oprogramie1;
  // The line under the window: what the latest verify, comparison or backup came to.
  Control PasekStanu;

  StatusView status;
  LogPanel log;
  ConfigView config;  // the five configuration groups' controls and rules

  // The small windows the main window shows itself.
  TFormProgres FormProgres;
  TFormCom FormCom;
  TFormJakieCOM FormJakieCOM;

 private:
  void HandleException(const std::exception& error);
  // The open port failed under us (a USB adapter pulled out): ends like a lost device.
  void ComPortFailure(const std::string& message);

  // Ports.
  void EnumerateSerialPorts();
  void FillPortList();
  void ShowChosenPortDevice();

  // Connect, log in, log out.
  void ShowLoggedIn() override;
  void ShowLoggedOut() override;
  void StatusDisplayOn();
  void StatusDisplayOff();
  void Disconnect() override;
  // The port has just opened: the connected state, the modem lines raised, a one-second pause.
  void ShowConnected();
  // Pauses for `duration` in steps of one tick, handling the events due after each step:
  // receives and ticks run within it, and it lasts its full time however many come.
  void Pause(Millis duration);

  // The states that decide which controls are usable. EnterState applies the one table
  // of them (WindowStates.cpp): each control on, off, or as it was.
  enum class WindowState : std::uint8_t { LoggedOut, LoggedIn, Downloading, Transferring };
  void EnterState(WindowState state);
  // Leaves the transferring state: back to what the window's state now enables.
  void EndTransfer();
  // ---- Session::Presenter: the engine's failure path, a refused command, the replies.
  void LineClosing() override;
  void LoggedOut() override { ShowLoggedOut(); }
  void ExchangeFailed(std::uint8_t awaited) override;
  void CommandRefused(const std::string& name) override;
  void VersionReceived(int version) override;
  void StatusReceived(const StatusReply& status) override;
  // Icon_get and Icon_put usable: the device has answered in the logged-in window (a status
  // reply, the end of a read, a write or a download).
  void EnableTransfer();

  // ---- WindowOwner: what the password and firmware windows use ----
  EventLoop& Loop() override { return loop; }
  ModalHost& WindowHost() override { return host; }
  Settings& WindowSettings() override { return settings; }
  RequestEngine& Engine() override { return engine; }
  Maintenance& DeviceMaintenance() override { return maintenance; }
  void Record(Outcome outcome) override { outcomes.Record(outcome); }
  void WindowOpened() override;
  void WindowClosed() override;
  void RestartTimer() override;
  void SetLoginPassword(const std::string& password) override { Edit_haslo.setText(password); }
  // ---- Reconnect::Owner ----
  PortEnumerator& Ports() override { return services.ports; }
  bool ConnectAgain(const std::string& port) override;

  // Wraps a handler so that an exception escaping it reaches HandleException.
  std::function<void()> Guarded(std::function<void()> handler) override;
  void OnClickDo(Control& control, void (TMain::*handler)());

  // ---- Configuration (config/, configfile/) ----
  // Reads or writes all 41 parameters; a second transfer asked for meanwhile is ignored.
  void ReadConfiguration();
  void WriteConfiguration();
  void ApplyParameterReply(std::uint8_t code, const Bytes& data);
  // One pass of the transfer service over the 41 parameters. With `intoWindow` false the replies stay out of
  // the controls (the verify, the copy before a write).
  ParameterRead ReadParameters(bool intoWindow);
  // The read of "Odczyt" inside a command already running: into the window, then the backup.
  void ReadIntoWindow();
  // The ".ncf" file; neither needs the device.
  void SaveConfigFile();
  void OpenConfigFile();
  // Opens the file the dialog chose, or the one the program was started with.
  void OpenConfigFileAt(const std::string& fileName);
  // Replaces the file with the bytes, whole or not at all; throws when it cannot.
  void WriteFileImage(const std::string& fileName, const Bytes& image);
  // The password field and the configuration as a file holds them. Throws as ConfigView::Take,
  // and for a password outside Windows-1250.
  ConfigFileContent WindowFileContent() const;

  // ---- Event log and maintenance (eventlog/, maintenance/) ----
  void StopLogTransfer();
  // ---- LogDownload::Presenter: the download's replies shown.
  void LogHeaderReceived(const LogHeader& header) override;
  void LogRecordReceived(const std::optional<EventRecord>& record) override;
  void LogEnded() override;
  void LogStopReceived() override;
  void ApplyLogIdleControls();
  // A download that did not bring the whole log ends the view with a red note saying how much came.
  void ShowPartialLogNote();
  // The log's PDF and CSV exports: the save dialog of the log's files, the write, and its message.
  void ExportLogAs(const char* ext, const char* filter, const char* savedText,
                   const std::function<bool(const std::string& file, std::string& why)>& write,
                   const std::string& fileName = {});

  void setupControls();
  // The subsystems' parts of the creation handler, each in its own folder.
  void SetupConfiguration();      // ConfigSetup.cpp: field colours, temperature defaults, handlers
  void SetupLogAndMaintenance();  // LogSetup.cpp: the log and maintenance handlers
  void SetupSafety();             // ConfigSafety.cpp
  Outcome VerifyWrite(const std::vector<Bytes>& written);
  // Keeps what the device sent as a backup: the file's name, or nothing and `error` saying why.
  std::optional<std::string> KeepDeviceBackup(const std::vector<Bytes>& replies, std::string& error);
  void KeepReadBackup();
  bool BackupBeforeFirmware();  // false: the update must not start
  bool BackupBeforeWrite();     // false: nothing may be written

  Session session;  // the line, the login and the status poll
  RequestEngine& engine;
  Maintenance maintenance{session};
  LogDownload logDownload{session, host};
  ConfigTransfer transfer{session};

 public:
  // Waits for a lost adapter to come back and offers to log in again; its controls are the window's.
  Reconnect reconnect{*this, *this};

 private:
  Control* configBoxes[5];

  bool AppClosing = false;
  std::vector<std::string> PortNames, PortDevices;
  std::string PortName = "COM1";  // the name the next opening uses
  OutcomeRecord outcomes;
  ConfigTransferReport LastTransfer;
  FileDialog SaveDialog, OpenDialog;
  std::string ConfigFileName;  // the configuration file last opened or saved in this run
  std::vector<FieldDifference> lastComparison_;
  bool readingApart_ = false;  // replies of a read apart from the window do not reach the controls
  bool configKnown_ = false;   // read whole, or written to, since this connection's login
  bool transferring_ = false;  // a configuration transfer runs: its controls stay off until it ends
  bool terminated_ = false;
};

}  // namespace kx5
