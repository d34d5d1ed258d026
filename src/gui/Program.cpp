/*
 * Takes the desktop program from its command line to a running window and back down again.
 * ParseCommandLine turns the arguments into a ProgramOptions; the Program constructor uses it to
 * choose the settings, port and host and builds the window model on them, then the window on the
 * model. StartUp takes the same options and queues the work that needs the event loop.
 * SetProgramIdentity has to run before ParseCommandLine, which prints the application name and
 * version set there.
 */
#include "gui/Program.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <string_view>

namespace kx5 {

// Works on the raw argv, so it needs no application object. Arguments are compared whole, and the
// scan stops at "--": in "-- -h" the -h is a file name and the result is false.
bool AsksOnlyForText(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    for (std::string_view option : {"-h", "--help", "-?", "--help-all", "-v", "--version"})
      if (arg == option) return true;
  }
  return false;
}

void SetProgramIdentity() {
  // As kx5ctl names itself: both keep their backups in one data folder.
  QCoreApplication::setOrganizationName("KX-5");
  QCoreApplication::setApplicationName("KX-5 Konfig");
  QCoreApplication::setApplicationVersion(KX5_VERSION);
}

// The result depends on qtbase alone: a missing qtserialport catalogue still gives true. Loaded
// translators belong to the application and must live on, since installing one does not copy it.
bool InstallPolishTranslations(QCoreApplication& app) {
  const QLocale polish(QLocale::Polish, QLocale::Poland);
  QLocale::setDefault(polish);
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool base = false;
  for (const char* catalogue : {"qtbase", "qtserialport"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(polish, QString::fromLatin1(catalogue), "_", folder)) {
      QCoreApplication::installTranslator(translator);
      base = base || QLatin1String(catalogue) == QLatin1String("qtbase");
    } else {
      delete translator;
    }
  }
  return base;
}

std::optional<ProgramOptions> ParseCommandLine(const QStringList& arguments, int& exitCode) {
  exitCode = 0;
  QCommandLineParser parser;
  parser.setApplicationDescription("Service tool for the KX-5 GSM temperature recorder.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption port("port", "Adds the serial port PATH to the list and selects it.", "PATH");
  const QCommandLineOption simulate("simulate", "Lists a simulated KX-5 as the port SIM and selects it.");
  const QCommandLineOption connect("connect", "Connects and logs in as soon as the window is up.");
  const QCommandLineOption settings("settings", "Reads the settings from this INI file.", "FILE");
  const QCommandLineOption stateFile("state-file",
                                     "Writes the window's state, read back from its widgets, to FILE twice a "
                                     "second (for tests).",
                                     "FILE");
  parser.addOptions({port, simulate, connect, settings, stateFile});
  parser.addPositionalArgument("FILE.ncf", "Opens this configuration file once the window is up.",
                               "[FILE.ncf]");
  // parse() reports back where process() would end the program itself, so the caller keeps control
  // of the exit code.
  const bool parsed = parser.parse(arguments);
  // Asked for help, the help is the answer, whatever else the line holds.
  if (parser.isSet("help") || parser.isSet("help-all")) {
    fprintf(stdout, "%s", qPrintable(parser.helpText()));
    return std::nullopt;
  }
  if (parser.isSet("version")) {
    fprintf(stdout, "%s %s\n", qPrintable(QCoreApplication::applicationName()),
            qPrintable(QCoreApplication::applicationVersion()));
    return std::nullopt;
  }
  // A parser error takes precedence over the file count; "a.ncf b.ncf" parses well and is refused
  // here with exit code 2.
  const QString error = !parsed                                   ? parser.errorText()
                        : parser.positionalArguments().size() > 1 ? QString("Only one file can be opened.")
                                                                  : QString();
  if (!error.isEmpty()) {
    fprintf(stderr, "%s\n\n%s", qPrintable(error), qPrintable(parser.helpText()));
    exitCode = 2;
    return std::nullopt;
  }
  ProgramOptions options;
  for (const QString& path : parser.values(port)) options.ports.push_back(path.toStdString());
  options.simulate = parser.isSet(simulate);
  options.connect = parser.isSet(connect);
  options.settingsFile = parser.value(settings);
  options.stateFile = parser.value(stateFile).toStdString();
  if (!parser.positionalArguments().isEmpty())
    options.configFile = parser.positionalArguments().front().toStdString();
  return options;
}

// Starts from a copy of the extra ports, so they lead and win over a system port of the same name:
// with --port /dev/ttyUSB0 that port is listed once, under the command line's entry. If the system
// enumeration fails, the extra ports are still returned.
std::optional<std::vector<PortInfo>> ProgramPorts::Enumerate() {
  std::vector<PortInfo> ports = extra;
  const auto found = system_.Enumerate();
  if (found) {
    for (const PortInfo& p : *found) {
      const bool listed =
          std::any_of(ports.begin(), ports.end(), [&](const PortInfo& e) { return e.name == p.name; });
      if (!listed) ports.push_back(p);
    }
  }
  return ports;
}

bool ProgramPorts::Present(const std::string& name) {
  return name == sim::SimulatedPort::kPortName ? simulated : system_.Present(name);
}

Program::Program(const ProgramOptions& options, ModalHost* host) {
  settings_ = options.settingsFile.isEmpty() ? std::make_unique<QtSettings>()
                                             : std::make_unique<QtSettings>(options.settingsFile);
  // A try on the simulator reads the user's settings but changes nothing in them.
  if (options.simulate && options.settingsFile.isEmpty()) settings_->setKeepsChanges(false);
  for (const std::string& path : options.ports) ports_.extra.push_back({path, path});
  if (options.simulate) {
    simulator_ = std::make_unique<sim::SimulatedPort>(loop_, &port_);
    // Goes to the front, so --simulate with --port /dev/ttyUSB0 lists SIM first.
    ports_.extra.insert(ports_.extra.begin(), {sim::SimulatedPort::kPortName, kSimulatorDeviceName});
    ports_.simulated = true;
  }
  SerialPort& port = simulator_ ? static_cast<SerialPort&>(*simulator_) : port_;
  // A host passed in by the caller wins: reporting_ then stays null and StartUp writes no state
  // file.
  if (!host && !options.stateFile.empty()) {
    reporting_ = std::make_unique<ReportingHost>(qtHost_);
    host = reporting_.get();
  }
  main_ = std::make_unique<TMain>(WindowServices{loop_, port, host ? *host : qtHost_, *settings_, ports_});
  main_->OnTerminate = [] { QCoreApplication::quit(); };
  window_ = std::make_unique<MainWindow>(*main_);
  qtHost_.setParentWindow(window_.get());
}

void Program::StartUp(const ProgramOptions& options) {
  if (reporting_) {
    std::vector<const FormView*> views{&window_->view()};
    for (const Form* form :
         std::initializer_list<const Form*>{&main_->FormProgres, &main_->FormCom, &main_->FormJakieCOM})
      if (const FormView* view = window_->viewOf(*form)) views.push_back(view);
    stateFile_ = std::make_unique<StateFileWriter>(options.stateFile, views, main_->log.lines, *reporting_);
  }
  // The path is copied because the options may be gone when the timer fires; the Program itself
  // must still exist then.
  if (!options.configFile.empty())
    QTimer::singleShot(0, [this, file = options.configFile] { main_->OpenFileGiven(file); });
  if (options.connect) QTimer::singleShot(0, [this] { main_->Button_polacz.Click(); });
}

// The state file writer was given the window's views and the model's log, so it goes first; the
// window goes before the model it was built on. Default member order would destroy the writer
// after both.
Program::~Program() {
  stateFile_.reset();
  window_.reset();
  main_.reset();
}

}  // namespace kx5
