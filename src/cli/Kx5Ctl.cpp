#include "cli/Kx5Ctl.h"
#include "app/Messages.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "cli/Progress.h"
#include "configfile/ConfigFile.h"
#include "eventlog/LogFormat.h"
#include "link/RequestEngine.h"
#include "maintenance/TFboot.h"
#include "maintenance/TFhaslo_nowe.h"
#include "pdf/PdfLogExport.h"
#include "platform/Cp1250.h"
#include "status/StatusFormat.h"

namespace kx5::cli {

namespace {

constexpr char kNoPort[] = "Brak portu szeregowego: podaj --port";
constexpr char kPasswordField[] = "Edit_haslo";

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      static const char hex[] = "0123456789abcdef";
      out += "\\u00";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

const char* jsonBool(bool b) { return b ? "true" : "false"; }

// The exit code of a failed login or exchange, from what the window showed.
int failureCode(const CliHost& host) {
  if (host.sawStarting(kPortUnavailable)) return kPortError;
  if (host.saw(kWrongPassword)) return kPasswordRefused;
  return kFailed;
}

// One connection to the device, opened and closed as the window's buttons do.
class Session {
 public:
  Session(CliContext& c, const Options& o) : c_(c), main_(c.services) {
    if (o.password) main_.Edit_haslo.setText(*o.password);
  }
  ~Session() {
    if (!closed_) main_.FormClose();
  }

  TMain& main() { return main_; }
  CliHost& host() { return c_.host; }

  // Connects and logs in as "POŁĄCZ" does; an exit code when that failed.
  std::optional<int> Login() {
    if (!main_.Button_polacz.enabled()) {
      c_.err << kNoPort << '\n';
      return kPortError;
    }
    main_.Button_polacz.Click();
    if (main_.LoggedIn()) return std::nullopt;
    return failureCode(c_.host);
  }

  // Runs the loop until `done` holds; false when the link dropped first or
  // `idle` said it has waited long enough.
  bool WaitUntil(const std::function<bool()>& done, const std::function<bool()>& idle = {}) {
    while (!done()) {
      if (!main_.LoggedIn()) return false;
      if (idle && idle()) return false;
      c_.services.loop.waitForEvents();
    }
    return true;
  }

  // Waits for the first status reply: it makes the configuration buttons usable.
  bool AwaitStatus() {
    return WaitUntil([&] { return main_.Icon_get.enabled() && main_.Icon_put.enabled(); });
  }

  // Runs a window action; true when it showed no error and kept the login.
  bool Act(Control& control) {
    const int errors = c_.host.errorsShown;
    control.Click();
    return c_.host.errorsShown == errors && main_.LoggedIn();
  }

  // Logs out as "ROZŁĄCZ" does.
  void Logout() {
    main_.Button_rozlacz.Click();
    closed_ = true;
  }

  // Lets the port go without a word to the device (it is restarting).
  void Leave() {
    main_.FormClose();
    closed_ = true;
  }

 private:
  CliContext& c_;
  TMain main_;
  bool closed_ = false;
};

std::optional<Progress> progressFor(CliContext& c, Control& gauge, const char* label) {
  if (!c.progressToTerminal) return std::nullopt;
  return std::optional<Progress>(std::in_place, c.err, gauge, label);
}

int runPorts(const Options& o, CliContext& c) {
  const auto ports = c.services.ports.Enumerate();
  if (!ports) {
    c.err << "Nie można odczytać listy portów\n";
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
  Session s(c, o);
  if (auto failed = s.Login()) return *failed;
  const int before = s.main().StatusReplies;
  if (!s.WaitUntil([&] { return s.main().StatusReplies > before; })) return failureCode(c.host);
  c.out << (o.json ? StatusJson(s.main()) : StatusText(s.main()));
  s.Logout();
  return kDone;
}

int runReadConfig(const Options& o, CliContext& c) {
  Session s(c, o);
  if (auto failed = s.Login()) return *failed;
  {
    auto progress = progressFor(c, s.main().FormProgres.Bar, "Odczyt");
    if (!s.AwaitStatus() || !s.Act(s.main().Icon_get)) return failureCode(c.host);
  }
  c.host.files = {o.args[0]};
  const int errors = c.host.errorsShown;
  s.main().SpeedButton1.Click();
  if (c.host.errorsShown != errors) return kFailed;
  s.Logout();
  return kDone;
}

int runWriteConfig(const Options& o, CliContext& c) {
  Session s(c, o);
  c.host.files = {o.args[0]};
  s.main().SpeedButton2.Click();
  if (!c.host.saw(kConfigFileRead)) return kBadFile;
  // The file brings its password; one given on the command line wins.
  if (o.password) s.main().Edit_haslo.setText(*o.password);
  if (auto failed = s.Login()) return *failed;
  {
    auto progress = progressFor(c, s.main().FormProgres.Bar, "Zapis");
    if (!s.AwaitStatus() || !s.Act(s.main().Icon_put)) return failureCode(c.host);
  }
  s.Logout();
  return kDone;
}

std::string fieldText(FileFieldKind kind, const Bytes& value) {
  if (kind == FileFieldKind::Text) return DecodeCp1250(value);
  if (kind == FileFieldKind::Matrix) return toHex(value);
  return std::to_string(value.empty() ? 0 : value[0]);
}

int runShowConfig(const Options& o, CliContext& c) {
  Bytes image(kFileImageSize);
  std::size_t size = 0;
  try {
    if (!LoadAndCheckFile(c.host, o.args[0], kConfigFileTag, image, size)) return kBadFile;
  } catch (const std::exception& error) {
    c.err << error.what() << '\n';
    return kBadFile;
  }
  const auto values = ParseConfigFile(image.data(), size);
  if (!values) {
    c.err << kBadFileFormat << '\n';
    return kBadFile;
  }
  std::string json = "{";
  for (std::size_t i = 0; i < kConfigFileFields.size(); ++i) {
    const FileField& field = kConfigFileFields[i];
    if (field.control == kPasswordField) continue;  // the password is never printed
    const std::string text = fieldText(field.kind, (*values)[i]);
    const bool numeric = field.kind != FileFieldKind::Text && field.kind != FileFieldKind::Matrix;
    if (o.json) {
      json += (json.size() > 1 ? "," : "") + jsonString(std::string(field.control)) + ":" +
              (numeric ? text : jsonString(text));
    } else {
      c.out << field.control << ": " << text << '\n';
    }
  }
  if (o.json) c.out << json << "}\n";
  return kDone;
}

int runLog(const Options& o, CliContext& c) {
  Session s(c, o);
  if (auto failed = s.Login()) return *failed;
  TMain& m = s.main();
  std::optional<Progress> progress = progressFor(c, m.log.TempBar, "Rejestr");
  m.log.ButtonPobierz.Click();
  if (!m.LoggedIn()) return failureCode(c.host);
  // The device streams the records on its own; give up when it falls silent.
  auto& loop = c.services.loop;
  std::size_t seen = m.log.lines.lines().size();
  int gauge = m.log.TempBar.position();
  Millis lastActivity = loop.now();
  const auto idle = [&] {
    if (m.log.lines.lines().size() != seen || m.log.TempBar.position() != gauge) {
      seen = m.log.lines.lines().size();
      gauge = m.log.TempBar.position();
      lastActivity = loop.now();
    }
    return loop.now() - lastActivity >= o.idleTimeout;
  };
  // The window's 100 ms timer wakes the wait, so the idle check runs even when nothing arrives.
  if (!s.WaitUntil([&] { return m.LogStopFlag; }, idle)) {
    if (!m.LoggedIn()) return failureCode(c.host);
    m.log.ButtonSTOP.Click();
    progress.reset();
    c.err << kNoReplyMessage << '\n';
    s.Logout();
    return kFailed;
  }
  progress.reset();
  const std::vector<TextLine>& lines = m.log.lines.lines();
  if (!o.out && !o.pdf) {
    for (const auto& line : lines) c.out << line.text << '\n';
  }
  int result = kDone;
  if (o.out) {
    c.host.files = {*o.out};
    m.log.ButtonZapisz.Click();
    if (!c.host.saw("Zapisano plik historii")) result = kFailed;
  }
  if (o.pdf) {
    const std::size_t headerLines = std::min(lines.size(), FormatLogHeader({0, 0}, {}).lines.size());
    std::vector<std::string> header, body;
    for (std::size_t i = 0; i < lines.size(); ++i) (i < headerLines ? header : body).push_back(lines[i].text);
    std::string error;
    if (!pdf::ExportLogPdf(*o.pdf, header, body, &error)) {
      c.err << kWriteFailed << ": " << error << '\n';
      result = kFailed;
    }
  }
  s.Logout();
  return result;
}

// Log in, press one button, log out; `done` is the window's word of success.
int runButton(const Options& o, CliContext& c, Control& (*button)(TMain&), const char* done,
              bool logout = true) {
  Session s(c, o);
  if (auto failed = s.Login()) return *failed;
  c.host.yesNoAnswer = MsgAnswer::Yes;  // clear-log was confirmed on the command line
  const bool acted = s.Act(button(s.main()));
  if (!acted || (done && !c.host.saw(done))) return failureCode(c.host);
  if (logout) s.Logout();
  else s.Leave();
  return kDone;
}

int runPasswd(const Options& o, CliContext& c) {
  Session s(c, o);
  if (auto failed = s.Login()) return *failed;
  c.host.onModal = [&](Form& form) {
    if (auto* window = dynamic_cast<TFhaslo_nowe*>(&form)) {
      window->Edit_haslo_nowe.setText(o.args[0]);
      window->Edit_haslo_powtorz.setText(o.args[0]);
      window->Button1.Click();
    }
  };
  s.main().Button_zmiana_hasla.Click();
  if (!c.host.saw("Hasło zmienione")) return failureCode(c.host);
  s.Logout();
  return kDone;
}

int runFirmware(const Options& o, CliContext& c) {
  Session s(c, o);
  TMain& m = s.main();
  if (!m.ButtonFirmware.enabled() || m.ComCombo.itemIndex() < 0) {
    c.err << kNoPort << '\n';
    return kPortError;
  }
  c.host.files = {o.args[0]};
  bool fileRefused = false;
  c.host.onModal = [&](Form& form) {
    auto* window = dynamic_cast<TFboot*>(&form);
    if (!window) return;
    window->Button1.Click();
    if (!window->ButtonStart.enabled()) {
      fileRefused = true;
      return;
    }
    std::optional<Progress> progress = progressFor(c, window->BarBoot, "Firmware");
    window->ButtonStart.Click();
  };
  m.ButtonFirmware.Click();
  if (c.host.sawStarting(kPortUnavailable)) return kPortError;
  if (fileRefused) return kBadFile;
  return c.host.saw("Aktualizacja zakonczona") ? kDone : kFailed;
}

Control& clockButton(TMain& m) { return m.ButtonZegar; }
Control& restartButton(TMain& m) { return m.ButtonRestart; }
Control& resetButton(TMain& m) { return m.ButtonResetlimit; }
Control& eraseButton(TMain& m) { return m.log.ButtonKasuj; }

// The fields of the latest status record; a short record reads as zeros past its end.
struct StatusBits {
  const Bytes& d;
  bool bit(std::size_t byte, int b) const { return byte < d.size() && (d[byte] >> b & 1); }
  int at(std::size_t byte) const { return byte < d.size() ? d[byte] : 0; }
};

}  // namespace

std::string StatusJson(const TMain& m) {
  const StatusBits st{m.LastStatus};
  auto bit = [&](std::size_t byte, int b) { return st.bit(byte, b); };
  auto at = [&](std::size_t byte) { return st.at(byte); };
  std::string j = "{\"inputs\":[";
  for (int i = 0; i < 5; ++i) j += std::string(i ? "," : "") + jsonBool(bit(0, i));
  j += "],\"outputs\":[";
  j += std::string(jsonBool(bit(0, 5))) + "," + jsonBool(bit(0, 6)) + "," + jsonBool(bit(0, 7)) + "," +
       jsonBool(bit(1, 6));
  j += "],\"f\":" + std::string(jsonBool(bit(1, 7)));
  j += ",\"events_waiting\":" + std::to_string(at(1) & 0x3F);
  j += ",\"modem\":" + jsonString(m.status.StatusBar.text());
  j += ",\"signal\":" + std::to_string(m.status.BarRSSI.position());
  j += ",\"sms_used\":" + std::to_string(at(4));
  j += ",\"voice_used\":" + std::to_string(at(5));
  j += ",\"supply\":" + jsonString(m.status.Uzs.text());
  j += ",\"battery\":" + jsonString(m.status.Ubat.text());
  j += ",\"temperature\":" + jsonString(m.status.Temp1.text());
  j += ",\"temperature_state\":" + std::to_string(at(12) & 3);
  j += ",\"supply_good\":" + std::string(jsonBool(bit(12, 2)));
  j += ",\"battery_good\":" + std::string(jsonBool(bit(12, 3)));
  return j + "}\n";
}

std::string StatusText(const TMain& m) {
  const StatusBits st{m.LastStatus};
  auto bit = [&](std::size_t byte, int b) { return st.bit(byte, b); };
  auto at = [&](std::size_t byte) { return st.at(byte); };
  std::string t = "Wejścia:";
  for (int i = 0; i < 5; ++i) t += std::string(" In") + std::to_string(i + 1) + "=" + (bit(0, i) ? "1" : "0");
  t += "\nWyjścia: Out1=" + std::string(bit(0, 5) ? "1" : "0") + " Out2=" + (bit(0, 6) ? "1" : "0") +
       " Out3=" + (bit(0, 7) ? "1" : "0") + " Out4=" + (bit(1, 6) ? "1" : "0");
  t += "\nF: " + std::string(bit(1, 7) ? "1" : "0");
  t += "\n" + m.status.LabelZd.text();
  t += "\nModem GSM: " + m.status.StatusBar.text();
  t += "\nSyg. GSM: " + std::to_string(m.status.BarRSSI.position()) + "/20";
  t += "\nSMS: " + std::to_string(at(4)) + "\nVoice: " + std::to_string(at(5));
  t += "\nZasilacz 5V: " + m.status.Uzs.text() + (bit(12, 2) ? " (OK)" : " (błąd)");
  t += "\nBateria: " + m.status.Ubat.text() + (bit(12, 3) ? " (OK)" : " (błąd)");
  t += "\nTemp.: " + m.status.Temp1.text() + "\n";
  return t;
}

int RunCommand(const Options& o, CliContext& c) {
  const std::string& cmd = o.command;
  if (cmd == "ports") return runPorts(o, c);
  if (cmd == "status") return runStatus(o, c);
  if (cmd == "read-config") return runReadConfig(o, c);
  if (cmd == "write-config") return runWriteConfig(o, c);
  if (cmd == "show-config") return runShowConfig(o, c);
  if (cmd == "log") return runLog(o, c);
  if (cmd == "clear-log") return runButton(o, c, eraseButton, "Rejestr zdarzeń skasowany");
  if (cmd == "set-clock") return runButton(o, c, clockButton, "Ustawiono zegar w KX-5");
  // The device restarts: it cannot answer a logout.
  if (cmd == "restart") return runButton(o, c, restartButton, nullptr, false);
  if (cmd == "reset-counters") return runButton(o, c, resetButton, nullptr);
  if (cmd == "passwd") return runPasswd(o, c);
  if (cmd == "firmware") return runFirmware(o, c);
  c.err << "kx5ctl: unknown command " << cmd << '\n';
  return kUsage;
}

}  // namespace kx5::cli
