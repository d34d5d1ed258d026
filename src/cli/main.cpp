// kx5ctl: the KX-5 service commands for scripts, on the same window model as
// the desktop program, with the Qt event loop and serial port underneath.
#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <cerrno>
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
#include "platform/FileAccess.h"
#include "qt/QtEventLoop.h"
#include "qt/QtPortEnumerator.h"
#include "qt/QtSerialPort.h"
#include "qt/QtSettings.h"
#include "qt/SimulatedKx5.h"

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
  QtPortEnumerator system_;
};

LocalDateTime Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
}

// UTF-8 texts in the terminal's own encoding.
std::string ToTerminal(const std::string& utf8) {
  const std::string codeset = nl_langinfo(CODESET);
  if (codeset == "UTF-8" || codeset == "utf8") return utf8;
  iconv_t cd = iconv_open((codeset + "//TRANSLIT").c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out(utf8.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) break;
    // A character the terminal cannot show at all becomes "?".
    ++in;
    --inLeft;
    if (outLeft == 0) break;
    *to++ = '?';
    --outLeft;
  }
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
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
  if (options->help) {
    std::cout << (options->command.empty() ? cli::Usage() : cli::CommandHelp(options->command));
    return cli::kDone;
  }

  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName("KX-5");
  QCoreApplication::setApplicationName("KX-5 Konfig");
  QtEventLoop loop;
  QtSerialPort port;
  QtSettings settings;
  // Its file names come from the command line, not from dialogs: the folders the window
  // remembers for its dialogs stay as the window left them.
  settings.setKeepsChanges(false);
  CliPorts ports;
  std::unique_ptr<SimulatedKx5> simulator;
  if (options->simulate) {
    simulator = std::make_unique<SimulatedKx5>(loop);
    ports.only = PortInfo{simulator->portPath(), kSimulatorDeviceName};
  } else if (options->port) {
    ports.only = PortInfo{*options->port, *options->port};
  }

  cli::CliHost host(std::cerr, Now);
  // The window's own backups folder, so that both keep their copies in one place.
  host.dataFolderPath = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
  // Messages to a terminal in its encoding; to a file or pipe in UTF-8, like standard output.
  if (isatty(STDERR_FILENO) == 1) host.toTerminal = ToTerminal;
  // What the command prints goes to the terminal's encoding as well; a file or
  // pipe gets UTF-8.
  std::ostringstream out;
  cli::CliContext context{
      {loop, port, host, settings, ports}, host, out, std::cerr, isatty(STDERR_FILENO) == 1};
  const int code = cli::RunCommand(*options, context);
  std::cout << (isatty(STDOUT_FILENO) == 1 ? ToTerminal(out.str()) : out.str()) << std::flush;
  return code;
}
