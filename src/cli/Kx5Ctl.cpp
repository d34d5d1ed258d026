#include "cli/Kx5Ctl.h"

#include <functional>
#include <optional>

#include "cli/Connection.h"
#include "cli/Json.h"
#include "cli/Progress.h"
#include "cli/WaitPort.h"
#include "config/ConfigCodec.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "link/RequestEngine.h"
#include "maintenance/FirmwareFile.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "services/Backups.h"
#include "services/ConfigImage.h"
#include "services/ConfigTransfer.h"
#include "services/LogDownload.h"
#include "services/LogFiles.h"
#include "services/Maintenance.h"
#include "services/Messages.h"
#include "services/Report.h"
#include "services/ReportPages.h"

namespace kx5::cli {

namespace {

// A line of kx5ctl's own on standard error, in the terminal's encoding as the window's messages are.
void Say(CliContext& c, const std::string& text) {
  c.err << (c.host.toTerminal ? c.host.toTerminal(text) : text) << '\n';
}

// What a status reply shorter than the record lacks: "odebrano 7 z 13 bajtów".
std::string Shortfall(const StatusReply& status) {
  return "odebrano " + std::to_string(status.length) + " z " + std::to_string(StatusRecord::kSize) +
         " bajtów";
}

int runPorts(const Options& o, CliContext& c) {
  const auto ports = c.services.ports.Enumerate();
  if (!ports) {
    Say(c, "Nie można odczytać listy portów");
    return kFailed;
  }
  if (o.json) {
    c.out << "[";
    for (std::size_t i = 0; i < ports->size(); ++i) {
      c.out << (i ? "," : "") << "{\"name\":" << jsonString((*ports)[i].name)
            << ",\"device\":" << jsonString((*ports)[i].device)
            << ",\"description\":" << jsonString((*ports)[i].description)
            << ",\"manufacturer\":" << jsonString((*ports)[i].manufacturer)
            << ",\"serialNumber\":" << jsonString((*ports)[i].serialNumber) << "}";
    }
    c.out << "]\n";
  } else {
    for (const auto& p : *ports) c.out << p.name << '\t' << PortDeviceText(p) << '\n';
  }
  return kDone;
}

int runStatus(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (!s.Login()) return s.Finish(false);
  const int before = s.session().StatusReplyCount();
  bool got = s.WaitUntil([&] { return s.session().StatusReplyCount() > before; });
  const StatusReply& status = s.session().LatestStatus();
  if (got && !status.whole()) {
    // What the device did not send is not printed as its state.
    Say(c, "Stan KX-5 niepełny: " + Shortfall(status));
    got = false;
  }
  if (got) c.out << (o.json ? StatusJson(status.record) : StatusText(status.record));
  s.Logout();
  return s.Finish(got);
}

// Says which parameters a configuration transfer could not carry, the one the
// device left unanswered included (the window stays silent about parameter 80
// of a read). The write's read-back speaks for itself in the window's message.
void ReportTransfer(CliContext& c, const ConfigTransferReport& report) {
  using Step = ConfigTransferReport::Step;
  if (report.step == Step::ReadBack) return;
  const bool writing = report.step == Step::Write;
  if (const ConfigParameter* p = report.unanswered) {
    Say(c, std::string("Brak odpowiedzi na ") + (writing ? "zapis " : "odczyt ") +
               NamedParameter(*p, writing ? p->writeCode : p->readCode));
  }
  for (const ConfigParameter* p : report.incomplete)
    Say(c,
        "Niepełna odpowiedź na odczyt " + NamedParameter(*p, p->readCode) + ": wartość nie pochodzi z KX-5");
}

// Reads the configuration as the window's "Odczyt" does, keeping its backup; the
// report says how it went. A backup that could not be kept fails the command (said
// as the window says it), but the read stays whole.
ConfigTransferReport ReadConfiguration(Connection& s, CliContext& c) {
  Session& session = s.session();
  ConfigTransfer transfer(session);
  ConfigTransferReport report;
  std::optional<Progress> bar;
  if (c.progressToTerminal) bar.emplace(c.err, "Odczyt");
  s.Run(ConfigTransfer::kCommand, [&] {
    // Held back behind another exchange that ended in the logged-out state: nothing to read from.
    if (!session.LoggedIn()) return Outcome::None;
    session.SetStatusPoll(false);
    c.services.loop.processPendingEvents();
    session.Pause(ConfigTransfer::kPauseBeforeTransfer);
    ParameterRead read = transfer.Read([&](const ConfigParameter& entry, int percent) {
      if (bar) bar->Show(percent, 100);
      if (entry.readCode == cmd::kLastParameterRead) session.SetStatusPoll(true);
    });
    report.outcome = read.outcome();
    report.values = std::move(read.values);
    report.unanswered = read.unanswered;
    report.incomplete = std::move(read.incomplete);
    s.Record(report.outcome);
    // Only a whole configuration is kept: nothing is saved that the device did not send.
    if (report.outcome != Outcome::Done) return Outcome::None;
    std::string error;
    if (const auto saved =
            KeepDeviceBackup(c.host, session.Simulated(), s.Password(),
                             c.services.settings.value(setting::kSimPin), report.values, error)) {
      report.backup = *saved;
    } else {
      s.Record(Outcome::WriteFailed);
      c.host.messageBox(MsgIcon::Warning, error, MsgButtons::Ok);
    }
    return Outcome::None;
  });
  return report;
}

// What a whole read carries, over the start values.
Configuration ReadConfigurationValue(const ConfigTransferReport& report, CliContext& c) {
  return DecodeParameters(report.values, StartConfiguration(c.services.settings.value(setting::kSimPin)));
}

// Saves the configuration with the password as a ".ncf" file under exactly the name given;
// false, said as the window says it, when it could not.
bool SaveConfiguration(Connection& s, CliContext& c, const std::string& password, const Configuration& config,
                       const std::string& file) {
  Bytes image;
  try {
    auto bytes = EncodeCp1250(password);
    if (!bytes) throw std::invalid_argument("Pole Edit_haslo zawiera znak spoza Windows-1250");
    image = ConfigFileBytes({std::move(*bytes), config});
  } catch (const std::exception& error) {
    s.HandleException(error);
    return false;
  }
  std::string error;
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!WriteFileAtomically(file, bytes, &error)) {
    s.Record(Outcome::WriteFailed);
    c.host.messageBox(MsgIcon::Error, kCannotSaveFile + file + ": " + error, MsgButtons::Ok);
    return false;
  }
  s.Record(Outcome::Done);
  return true;
}

int runReadConfig(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (!s.Login()) return s.Finish(false);
  const ConfigTransferReport report = ReadConfiguration(s, c);
  // A backup that could not be kept fails the command, but the file named is still written.
  const bool read = report.outcome == Outcome::Done;
  ReportTransfer(c, report);
  bool saved = false;
  if (read)
    saved = SaveConfiguration(s, c, s.Password(), ReadConfigurationValue(report, c), o.args[0]);
  else
    s.Say("Nie zapisano pliku " + o.args[0] + ": konfiguracja odczytana niepełna");
  s.Logout();
  return s.Finish(read && saved);
}

// The --backup of write-config and firmware, logged in: reads the configuration
// (the read keeps it in the backups folder) and saves it under `file` as well.
// False when either copy was not kept, said on standard error after `refusal`.
bool ReadAndKeep(Connection& s, const std::string& file, CliContext& c, const std::string& refusal) {
  const ConfigTransferReport report = ReadConfiguration(s, c);
  ReportTransfer(c, report);
  if (report.outcome != Outcome::Done) {
    s.Say(refusal + ": konfiguracja odczytana niepełna, nie zapisano jej w " + file);
    return false;
  }
  // The read is whole: the file named is written even when the backups folder failed.
  const bool saved = SaveConfiguration(s, c, s.Password(), ReadConfigurationValue(report, c), file);
  if (!saved) s.Say(refusal + ": nie zapisano konfiguracji w " + file);
  // The window's message has named the backups folder and the reason.
  if (report.backup.empty())
    s.Say(refusal + ": nie zachowano kopii w folderze kopii zapasowych" +
          (saved ? " (zapisano ją w " + file + ")" : ""));
  return saved && !report.backup.empty();
}

// Opens a ".ncf" file as the window opens one; nothing, said on standard error, when it is bad.
std::optional<ConfigFileContent> OpenConfiguration(Connection& s, CliContext& c, const std::string& file) {
  std::optional<ConfigFileContent> content;
  try {
    content = OpenConfigFileShown(c.host, file);
  } catch (const std::exception& error) {
    s.Record(Outcome::BadFile);
    s.HandleException(error);
    return std::nullopt;
  }
  if (!content) {
    s.Record(Outcome::BadFile);
    return std::nullopt;
  }
  s.Record(Outcome::Done);
  c.host.messageBox(MsgIcon::Information, kConfigFileRead, MsgButtons::Ok);
  return content;
}

// Writes `config` as the window's "Zapisz" does, with the read-back when `verify`.
ConfigTransferReport WriteConfiguration(Connection& s, CliContext& c, const Configuration& config,
                                        bool verify) {
  Session& session = s.session();
  ConfigTransfer transfer(session);
  ConfigTransferReport report;
  s.Run(ConfigTransfer::kCommand, [&] {
    if (!session.LoggedIn()) return Outcome::None;
    session.SetStatusPoll(false);
    report.step = ConfigTransferReport::Step::Write;
    c.services.loop.processPendingEvents();
    session.Pause(ConfigTransfer::kPauseBeforeTransfer);
    Outcome written = Outcome::Done;
    {
      std::optional<Progress> bar;
      if (c.progressToTerminal) bar.emplace(c.err, "Zapis");
      int confirmed = 0;
      report.unanswered =
          transfer.Write([&](const ConfigParameter& entry) { return EncodeParameter(config, entry); },
                         [&](const ConfigParameter&) {
                           if (bar) bar->Show(++confirmed, static_cast<int>(kConfigCatalogue.size()));
                         },
                         report.values);
    }
    if (!report.unanswered && verify) {
      const ReadBack back = transfer.Verify(report.values);
      if (back.read.unanswered) {
        report.step = ConfigTransferReport::Step::ReadBack;
        report.unanswered = back.read.unanswered;
        c.host.messageBox(MsgIcon::Error, ReadBackStoppedText(*back.read.unanswered), MsgButtons::Ok);
        written = Outcome::NoAnswer;
      } else {
        report.verified = true;
        report.differences = back.differences;
        if (!back.read.whole() || !back.differences.empty()) {
          if (!back.read.incomplete.empty()) {
            report.step = ConfigTransferReport::Step::ReadBack;
            report.incomplete = back.read.incomplete;
          }
          c.host.beep();
          c.host.messageBox(MsgIcon::Warning, ReadBackFindings(back), MsgButtons::Ok);
          written = back.read.incomplete.empty() ? Outcome::Differs : Outcome::Incomplete;
        }
      }
    }
    if (session.LoggedIn()) session.SetStatusPoll(true);
    report.outcome =
        report.unanswered && report.step == ConfigTransferReport::Step::Write ? Outcome::NoAnswer : written;
    return report.outcome;
  });
  return report;
}

int runWriteConfig(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  const auto content = OpenConfiguration(s, c, o.args[0]);
  if (!content) return s.Finish(false);
  // The file brings its password; one given on the command line wins.
  s.SetPassword(o.password ? *o.password : DecodeCp1250(content->password));
  if (!s.Login()) return s.Finish(false);
  // Whether a copy is kept first is the command line's --backup, never a question.
  if (o.backup && !ReadAndKeep(s, *o.backup, c, "Nie zapisano konfiguracji do KX-5")) {
    s.Logout();
    return s.Finish(false);
  }
  const ConfigTransferReport report = WriteConfiguration(s, c, content->configuration, o.verify);
  ReportTransfer(c, report);
  s.Logout();
  return s.Finish(report.outcome == Outcome::Done);
}

// A field's value in JSON: texts as strings, numbers as numbers, boxes as true or
// false, a list as its item or null, the temperatures as the window shows them.
std::string FieldJson(const FieldMeta& field, const Configuration& config) {
  const FieldValue v = field.get(config);
  switch (field.kind) {
    case FieldKind::Number:
      return std::to_string(v.number);
    case FieldKind::Flag:
      return jsonBool(v.number != 0);
    case FieldKind::Choice:
      return v.number < 0 ? "null" : jsonString(field.show(v));
    default:
      return jsonString(field.show(v));
  }
}

int runShowConfig(const Options& o, CliContext& c) {
  std::string error;
  const auto content = LoadConfigFile(c.host, o.args[0], error);
  if (!content) {
    if (!error.empty()) Say(c, error);
    return kBadFile;
  }
  // The password is never printed.
  std::string json = "{";
  std::optional<FieldGroup> group;
  for (const FieldMeta& field : ConfigFields()) {
    if (o.json) {
      json += (json.size() > 1 ? "," : "") + jsonString(field.key) + ":" +
              FieldJson(field, content->configuration);
      continue;
    }
    if (group != field.group) c.out << (group ? "\n" : "") << "[" << GroupCaption(field.group) << "]\n";
    group = field.group;
    c.out << field.label << ": " << field.show(content->configuration) << '\n';
  }
  if (o.json) c.out << json << "}\n";
  return kDone;
}

// The download's share on the terminal, as the window's gauge shows it.
class LogProgress : public LogDownload::Presenter {
 public:
  LogProgress(CliContext& c, LogDownload& download) : download_(download) {
    if (c.progressToTerminal) bar_.emplace(c.err, "Rejestr");
  }
  void Done() { bar_.reset(); }

 private:
  void LogHeaderReceived(const LogHeader&) override { Show(); }
  void LogRecordReceived(const std::optional<EventRecord>&) override {
    position_ += static_cast<int>(kEventRecordSize);
    Show();
  }
  void LogEnded() override {
    position_ = download_.GaugeMaximum();
    Show();
  }
  void Show() {
    if (bar_) bar_->Show(position_, download_.GaugeMaximum());
  }

  LogDownload& download_;
  std::optional<Progress> bar_;
  int position_ = 0;
};

// Downloads the event log; false when the device fell silent or the link dropped
// before its end (said on standard error).
bool Download(Connection& s, LogDownload& download, const Options& o, CliContext& c) {
  LogProgress progress(c, download);
  download.SetPresenter(&progress);
  struct Unset {
    LogDownload& download;
    ~Unset() { download.SetPresenter(nullptr); }
  } unset{download};
  s.Run("log download", [&] {
    s.session().SetStatusPoll(false);
    download.Request();
    return Outcome::None;
  });
  // The device streams the records on its own; give up when it falls silent.
  auto& loop = c.services.loop;
  int seen = download.Activity();
  Millis lastActivity = loop.now();
  const auto idle = [&] {
    if (download.Activity() != seen) {
      seen = download.Activity();
      lastActivity = loop.now();
    }
    return loop.now() - lastActivity >= o.idleTimeout;
  };
  // The session's 100 ms timer wakes the wait, so the idle check runs even when nothing arrives.
  if (!s.session().LoggedIn() || !s.WaitUntil([&] { return download.Stopped(); }, idle)) {
    if (s.session().LoggedIn()) {
      download.Stop();
      c.services.loop.processPendingEvents();
      progress.Done();
      s.Say(kNoReplyMessage);
    }
    return false;
  }
  // The end came: the status poll again, as after the window's download.
  s.session().SetStatusPoll(true);
  s.Record(download.EndOutcome());
  return true;
}

// What the window says after saving one of the log's files, and whether it was written.
bool Saved(Connection& s, CliContext& c, bool written, const char* savedText, const std::string& why,
           const DownloadedLog& log, bool textFile) {
  s.Record(written ? Outcome::Done : Outcome::WriteFailed);
  if (written)
    c.host.messageBox(MsgIcon::Information, SavedText(savedText, log.PartialNote()), MsgButtons::Ok);
  else
    c.host.messageBox(MsgIcon::Error, textFile ? std::string(kWriteFailed) : WriteFailedText(why),
                      MsgButtons::Ok);
  return written;
}

int runLog(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (!s.Login()) return s.Finish(false);
  LogDownload download(s.session(), c.host);
  if (!Download(s, download, o, c)) {
    s.Logout();
    return s.Finish(false);
  }
  const DownloadedLog& log = download.Log();
  // What arrived is kept even when records are missing; the exit code says so.
  const bool whole = log.received >= log.announced;
  if (!whole) s.Say(log.PartialNote() + " zapowiedzianych przez KX-5");
  const std::vector<TextLine> lines = log.Lines();
  if (!o.out && !o.pdf && !o.csv) {
    for (const auto& line : lines) c.out << line.text << '\n';
  }
  // The window's own files, with the names exactly as given.
  bool saved = true;
  std::string why;
  if (o.out) saved = Saved(s, c, WriteLogText(*o.out, lines), kLogTextSaved, why, log, true) && saved;
  if (o.pdf) {
    why.clear();
    const bool written = WriteLogPdf(*o.pdf, lines, log.header, log.PartialNote(), why);
    saved = Saved(s, c, written, kLogPdfSaved, why, log, false) && saved;
  }
  if (o.csv) {
    why.clear();
    const bool written = WriteLogCsv(*o.csv, log.records, log.PartialNote(), why);
    saved = Saved(s, c, written, kLogCsvSaved, why, log, false) && saved;
  }
  s.Logout();
  return s.Finish(whole && saved);
}

// Logs in, reads the status, the configuration and the whole log, and has the
// window write its service report under exactly the name given. The report holds
// only what the device sent: anything missing writes no file.
int runReport(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (!s.Login()) return s.Finish(false);
  Session& session = s.session();
  const auto fail = [&](const std::string& why) {
    s.Say("Nie zapisano raportu " + o.args[0] + ": " + why);
    s.Logout();
    return s.Finish(false);
  };
  const ConfigTransferReport read = ReadConfiguration(s, c);
  ReportTransfer(c, read);
  // A backup that could not be kept fails the command, but the read is whole and the report is written.
  if (read.outcome != Outcome::Done) return fail("konfiguracja odczytana niepełna");
  LogDownload download(session, c.host);
  if (!Download(s, download, o, c)) return fail("rejestr nie został pobrany");
  const DownloadedLog& log = download.Log();
  if (log.received < log.announced)
    return fail("rejestr niepełny: odebrano " + std::to_string(log.received) + " z " +
                std::to_string(log.announced) + " zdarzeń");
  // The status after the transfers, which switch the poll off: the device as it is now.
  const int before = session.StatusReplyCount();
  if (!s.WaitUntil([&] { return session.StatusReplyCount() > before; })) return fail("brak stanu KX-5");
  if (!session.LatestStatus().whole())
    return fail("stan KX-5 niepełny: " + Shortfall(session.LatestStatus()));

  const Configuration config = ReadConfigurationValue(read, c);
  ReportInputs in;
  if (session.Version()) in.version = kx5::VersionText(*session.Version());
  in.statusReplies = session.StatusReplyCount();
  in.status = session.LatestStatus();
  in.statusTime = session.LatestStatusTime();
  in.loggedIn = session.LoggedIn();
  for (const auto& [limit, control] :
       {std::pair{&in.smsLimit, "Edit_LimitSMS"}, {&in.voiceLimit, "Edit_LimitVoice"}})
    if (const FieldMeta* field = FieldOfControl(control)) *limit = field->show(config);
  in.cell = [&config](const FieldMeta& field, bool gridOfBoxes) {
    return ConfigurationCell(config, field, gridOfBoxes);
  };
  in.operatorShown = OperatorOf(config);
  in.thresholds = ChartThresholds{ThresholdDegrees(config.tempMin), ThresholdDegrees(config.tempMax),
                                  ThresholdSource::Device};
  in.log = log;
  const ServiceReport report = BuildServiceReport(in, c.host.localTime());
  bool written = false;
  std::string why;
  try {
    written =
        c.writeReport ? c.writeReport(report, o.args[0], why) : WriteServiceReportPdf(report, o.args[0], why);
  } catch (const std::exception& error) {
    written = false;
    why = error.what();
  }
  s.Record(written ? Outcome::Done : Outcome::WriteFailed);
  if (written)
    c.host.messageBox(MsgIcon::Information, SavedText(kReportSaved, log.PartialNote()), MsgButtons::Ok);
  else
    c.host.messageBox(MsgIcon::Error, WriteFailedText(why), MsgButtons::Ok);
  s.Logout();
  return s.Finish(written);
}

// The maintenance commands: log in, run one exchange of the maintenance service, log out
// (or, after a restart, only let the port go).
int runMaintenance(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (!s.Login()) return s.Finish(false);
  Session& session = s.session();
  Maintenance maintenance(session);
  Outcome outcome = Outcome::None;
  if (o.command == "set-clock") {
    outcome = s.Run("clock", [&] {
      session.SetStatusPoll(false);
      if (maintenance.SetClock(c.host.localTime()) != Outcome::Done) return Outcome::None;
      c.host.messageBox(MsgIcon::Information, kClockSet, MsgButtons::Ok);
      session.SetStatusPoll(true);
      return Outcome::Done;
    });
  } else if (o.command == "restart") {
    outcome = s.Run("restart", [&] { return maintenance.Restart(); });
  } else if (o.command == "reset-counters") {
    outcome = s.Run("reset counters", [&] { return maintenance.ResetCounters(); });
  } else if (o.command == "clear-log") {
    outcome = s.Run("log erase", [&] {
      // Confirmed on the command line (--yes): the question is only said.
      s.Say(kAskEraseLog);
      if (maintenance.EraseLog() != Outcome::Done) return Outcome::None;
      c.host.messageBox(MsgIcon::Information, kLogErased, MsgButtons::Ok);
      return Outcome::Done;
    });
  } else if (o.command == "passwd") {
    outcome = s.Run("password window", [&] {
      session.SetStatusPoll(false);
      session.EnableTimer();
      Outcome changed = Outcome::None;
      if (!session.PortOpen()) {
        c.host.beep();
        c.host.messageBox(MsgIcon::Error, kPortUnavailable, MsgButtons::Ok);
        changed = Outcome::PortError;
      } else if (!IsLoginPassword(o.args[0])) {
        c.host.messageBox(MsgIcon::Error, kPasswordRule, MsgButtons::Ok);
        changed = Outcome::Failed;
      } else if (maintenance.ChangePassword(o.args[0]) == Outcome::Done) {
        s.SetPassword(o.args[0]);
        c.host.messageBox(MsgIcon::Information, kPasswordChanged, MsgButtons::Ok);
        session.MarkLoggedIn();
        changed = Outcome::Done;
      }
      session.SetStatusPoll(true);
      return changed;
    });
  }
  // The device restarts: it cannot answer a logout.
  if (o.command == "restart")
    s.Leave();
  else
    s.Logout();
  return s.Finish(outcome == Outcome::Done);
}

// The two configurations' differing fields, the first's value before the second's.
void PrintDifferences(const std::vector<FieldDifference>& differences, const Options& o, CliContext& c) {
  if (!o.json) {
    c.out << DifferenceList(differences);
    return;
  }
  c.out << "{\"equal\":" << jsonBool(differences.empty()) << ",\"differences\":[";
  for (std::size_t i = 0; i < differences.size(); ++i) {
    const FieldDifference& d = differences[i];
    c.out << (i ? "," : "") << "{\"field\":" << jsonString(d.field) << ",\"first\":" << jsonString(d.expected)
          << ",\"second\":" << jsonString(d.actual) << "}";
  }
  c.out << "]}\n";
}

std::optional<Configuration> FileConfiguration(const std::string& file, CliContext& c) {
  std::string error;
  const auto content = LoadConfigFile(c.host, file, error);
  if (!content) {
    if (!error.empty()) Say(c, error);
    return std::nullopt;
  }
  return content->configuration;
}

int runDiff(const Options& o, CliContext& c) {
  const auto first = FileConfiguration(o.args[0], c);
  if (!first) return kBadFile;
  if (o.args.size() == 2) {
    const auto second = FileConfiguration(o.args[1], c);
    if (!second) return kBadFile;
    const auto differences = CompareConfigurations(*first, *second);
    PrintDifferences(differences, o, c);
    return differences.empty() ? kDone : kDiffers;
  }
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (!s.Login()) return s.Finish(false);
  const ConfigTransferReport report = ReadConfiguration(s, c);
  ReportTransfer(c, report);
  s.Logout();
  const int code = s.Finish(report.outcome == Outcome::Done);
  // Only a whole read is compared: a value the device did not send is no difference.
  // It is shown even when its backup could not be kept, which still fails the command.
  if (report.outcome != Outcome::Done) return code;
  const auto differences = CompareConfigurations(*first, DecodeParameters(report.values));
  PrintDifferences(differences, o, c);
  if (code != kDone) return code;
  return differences.empty() ? kDone : kDiffers;
}

// firmware --backup: logs in, reads and keeps the configuration, and logs out
// again; the update then starts as without it. False when any step failed.
bool BackupBeforeUpdate(Connection& s, const std::string& file, CliContext& c) {
  const std::string refusal = "Aktualizacja nie rozpoczęta";
  if (!s.Login()) {
    s.Say(refusal + ": brak logowania, konfiguracji nie odczytano");
    return false;
  }
  const bool kept = ReadAndKeep(s, file, c, refusal);
  const bool failedBefore = s.Failed();
  s.Logout();
  if (!kept) return false;
  // The logout left unanswered: the device is in an unknown state.
  const bool loggedOut = !s.session().LoggedIn() && s.Failed() == failedBefore;
  if (!loggedOut) s.Say(refusal + ": wylogowanie bez odpowiedzi");
  return loggedOut;
}

int runFirmware(const Options& o, CliContext& c) {
  Connection s(c.services, c.host, c.err, o.password, o.waitPort);
  if (o.backup && !BackupBeforeUpdate(s, *o.backup, c)) return s.Finish(false);
  if (!s.PortName()) {
    s.Say(kNoPort);
    return kPortError;
  }
  // The port first, as the window's button opens it; the file is read once the port is there.
  if (!s.OpenPort()) return s.Finish(false);
  Session& session = s.session();
  Maintenance maintenance(session);
  const Outcome done = s.Run("firmware window", [&] {
    session.SetStatusPoll(false);
    session.EnableTimer();
    c.services.loop.processPendingEvents();
    Bytes image;
    try {
      if (!LoadAndCheckFirmware(o.args[0], c.host, image)) return Outcome::BadFile;
    } catch (...) {
      s.Record(Outcome::BadFile);  // the handler that gets it shows why
      throw;
    }
    // Only an "!" that comes from here on answers a block.
    s.engine().ForgetAck();
    session.MarkLoggedOut();
    c.host.beep();
    c.host.messageBox(MsgIcon::Warning, kFirmwareKeepPower, MsgButtons::Ok);
    Outcome sent = Outcome::None;
    {
      std::optional<Progress> bar;
      if (c.progressToTerminal) bar.emplace(c.err, "Firmware");
      sent = maintenance.SendFirmware(image, [&](int percent) {
        if (bar) bar->Show(percent, 100);
      });
    }
    if (sent == Outcome::Done) {
      c.host.messageBox(MsgIcon::Information, kFirmwareDone, MsgButtons::Ok);
    } else {
      c.host.beep();
      c.host.messageBox(MsgIcon::Error, kFirmwareFailed, MsgButtons::Ok);
      c.services.loop.processPendingEvents();
    }
    session.CloseLine();
    c.services.loop.sleep(kFirmwareBeforeClosing);
    return sent;
  });
  s.Leave();
  return s.Finish(done == Outcome::Done);
}

}  // namespace

int RunCommand(const Options& o, CliContext& c) {
  const std::string& cmd = o.command;
  if (cmd == "ports") return runPorts(o, c);
  if (cmd == "status") return runStatus(o, c);
  if (cmd == "read-config") return runReadConfig(o, c);
  if (cmd == "write-config") return runWriteConfig(o, c);
  if (cmd == "show-config") return runShowConfig(o, c);
  if (cmd == "diff") return runDiff(o, c);
  if (cmd == "log") return runLog(o, c);
  if (cmd == "report") return runReport(o, c);
  if (cmd == "clear-log" || cmd == "set-clock" || cmd == "restart" || cmd == "reset-counters" ||
      cmd == "passwd")
    return runMaintenance(o, c);
  if (cmd == "firmware") return runFirmware(o, c);
  c.err << "kx5ctl: unknown command " << cmd << '\n';
  return kUsage;
}

}  // namespace kx5::cli
