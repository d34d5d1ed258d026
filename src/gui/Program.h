#pragma once
// The desktop program put together: the Qt adapters, the main window model and
// its windows, and, on request, the simulated KX-5 as a port of its own.
#include <QCoreApplication>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/TMain.h"
#include "gui/FormWindows.h"
#include "gui/QtHost.h"
#include "gui/StateFile.h"
#include "qt/QtEventLoop.h"
#include "qt/QtPortEnumerator.h"
#include "qt/QtSerialPort.h"
#include "qt/QtSettings.h"
#include "sim/Kx5Device.h"
#include "sim/SimulatedPort.h"

namespace kx5 {

inline constexpr const char* kSimulatorDeviceName = sim::SimulatedPort::kDeviceName;

struct ProgramOptions {
  std::vector<std::string> ports;  // --port: listed first, the first one selected
  bool simulate = false;           // --simulate: the simulated KX-5, listed and selected
  bool connect = false;            // --connect: press "POŁĄCZ" once the window is up
  QString settingsFile;            // empty: the user's settings
  std::string configFile;          // FILE.ncf: opened once the window is up; empty: none
  std::string stateFile;           // --state-file: the window's state read back, for tests
};

// Parses the command line; nullopt after printing the help or the version (exitCode 0) or an
// error (2).
std::optional<ProgramOptions> ParseCommandLine(const QStringList& arguments, int& exitCode);

// True when the command line asks for the help or the version, which need no window.
bool AsksOnlyForText(int argc, const char* const* argv);

// The program's name and version, as the help and the version print them.
void SetProgramIdentity();

// Polish for Qt's own texts (the standard dialogs and buttons: "Zapisz", "Anuluj", "Nazwa
// pliku") and Polish dates in them, whatever the system's language: the program speaks
// Polish. False when Qt's Polish translation is not installed (Debian: qt6-translations-l10n).
bool InstallPolishTranslations(QCoreApplication& app);

// The ports given on the command line first, then the system's.
class ProgramPorts : public PortEnumerator {
 public:
  std::optional<std::vector<PortInfo>> Enumerate() override;
  // The simulator is always there; any other port as the system finds it.
  bool Present(const std::string& name) override;
  std::vector<PortInfo> extra;
  bool simulated = false;  // "SIM" is the simulator, in the program

 private:
  QtPortEnumerator system_;
};

class Program {
 public:
  // `host` replaces the Qt host (tests); the window is built but not shown.
  explicit Program(const ProgramOptions& options, ModalHost* host = nullptr);
  ~Program();

  // What the command line asks for once the window is up: the file first, as a double-click on it
  // asks, then the connection. Runs from the event loop.
  void StartUp(const ProgramOptions& options);

  TMain& main() { return *main_; }
  MainWindow& window() { return *window_; }
  sim::SimulatedPort* simulator() { return simulator_.get(); }
  QtHost& qtHost() { return qtHost_; }
  QtEventLoop& loop() { return loop_; }

 private:
  QtEventLoop loop_;
  QtSerialPort port_;
  QtHost qtHost_;
  std::unique_ptr<QtSettings> settings_;
  std::unique_ptr<ReportingHost> reporting_;  // --state-file: in front of the Qt host
  std::unique_ptr<StateFileWriter> stateFile_;
  ProgramPorts ports_;
  std::unique_ptr<sim::SimulatedPort> simulator_;  // --simulate: in front of port_
  std::unique_ptr<TMain> main_;
  std::unique_ptr<MainWindow> window_;
};

}  // namespace kx5
