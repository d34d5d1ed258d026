// kx5ctl: the KX-5 service commands for scripts, on the same services as the
// desktop program's window, with the system's own event loop, serial port, port
// list and settings file underneath (no window toolkit, no window model).
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Kx5Ctl.h"
#include "cli/Terminal.h"
#include "platform/FileAccess.h"
#include "platform/IniSettings.h"
#include "platform/SystemLoop.h"
#include "platform/SystemPortEnumerator.h"
#include "platform/SystemSerialPort.h"
#include "platform/UserFolders.h"
#include "services/ReportPages.h"
#include "sim/SimulatedPort.h"

namespace {

using namespace kx5;

constexpr char kSimulatorDeviceName[] = "KX-5 (symulator)";

// The ports kx5ctl offers: the one named on the command line, else the system's.
class CliPorts : public PortEnumerator {
 public:
  std::optional<std::vector<PortInfo>> Enumerate() override {
    if (only) return std::vector<PortInfo>{*only};
    return system_.Enumerate();
  }
  std::optional<PortInfo> only;

 private:
  SystemPortEnumerator system_;
};

LocalDateTime Now() {
  const std::time_t t = std::time(nullptr);
  const std::tm tm = cli::LocalTime(t);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  cli::SetUpTerminal();
  IgnoreFileSizeSignal();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::optional<std::string> envPassword;
  if (const char* p = std::getenv("KX5_PASSWORD")) envPassword = p;

  std::string error;
  const auto options = cli::ParseArguments(args, envPassword, error);
  if (!options) {
    std::cerr << "kx5ctl: " << error << "\n\n" << cli::Usage();
    return cli::kUsage;
  }
  if (options->version) {
    std::cout << cli::VersionText();
    return cli::kDone;
  }
  if (options->help) {
    std::cout << (options->command.empty() ? cli::Usage() : cli::CommandHelp(options->command));
    return cli::kDone;
  }

  SystemLoop loop;
  SystemSerialPort port(loop);
  // The window's settings file; its file names come from the command line, not from
  // dialogs: the folders the window remembers for its dialogs stay as the window left them.
  IniSettings settings(UserSettingsFile());
  settings.setKeepsChanges(false);
  CliPorts ports;
  std::unique_ptr<sim::SimulatedPort> simulator;
  if (options->simulate) {
    simulator = std::make_unique<sim::SimulatedPort>(loop, nullptr);
    ports.only = PortInfo{sim::SimulatedPort::kPortName, kSimulatorDeviceName};
  } else if (options->port) {
    ports.only = PortInfo{*options->port, *options->port};
  }

  SerialPort& line = simulator ? static_cast<SerialPort&>(*simulator) : port;
  cli::CliHost host(std::cerr, Now);
  // The window's own backups folder, so that both keep their copies in one place.
  host.dataFolderPath = PathToUtf8(UserDataFolder());
  // Messages to a terminal in its encoding; to a file or pipe in UTF-8, like standard output.
  if (cli::StderrIsTerminal()) host.toTerminal = cli::ToTerminal;
  // What the command prints goes to the terminal's encoding as well; a file or
  // pipe gets UTF-8.
  std::ostringstream out;
  cli::CliContext context{{loop, line, host, settings, ports},
                          host,
                          out,
                          std::cerr,
                          cli::StderrIsTerminal(),
                          WriteServiceReportPdf};
  const int code = cli::RunCommand(*options, context);
  std::cout << (cli::StdoutIsTerminal() ? cli::ToTerminal(out.str()) : out.str()) << std::flush;
  return code;
}
