#include "cli/Kx5Ctl.h"

#include <functional>
#include <optional>

#include "link/RequestEngine.h"
#include "status/StatusFormat.h"

namespace kx5::cli {

namespace {

constexpr char kWrongPassword[] = "Błędne hasło";
constexpr char kPortUnavailable[] = "Port COM niedostępny";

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
  if (host.saw(kPortUnavailable)) return kPortError;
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

  // Connects and logs in as "POŁĄCZ" does; an exit code when that failed.
  std::optional<int> Login() {
    if (!main_.Button_polacz.enabled()) {
      c_.err << "Brak portu szeregowego: podaj --port\n";
      return kPortError;
    }
    main_.Button_polacz.Click();
    if (main_.LoggedIn()) return std::nullopt;
    return failureCode(c_.host);
  }

  // Runs the loop until `done` holds; false when the link dropped first.
  bool WaitUntil(const std::function<bool()>& done) {
    while (!done()) {
      if (!main_.LoggedIn()) return false;
      c_.services.loop.waitForEvents();
    }
    return true;
  }

  // Logs out as "ROZŁĄCZ" does.
  void Logout() {
    main_.Button_rozlacz.Click();
    closed_ = true;
  }

 private:
  CliContext& c_;
  TMain main_;
  bool closed_ = false;
};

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
            << ",\"device\":" << jsonString((*ports)[i].device) << "}";
    }
    c.out << "]\n";
  } else {
    for (const auto& p : *ports) c.out << p.name << '\t' << p.device << '\n';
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

}  // namespace

std::string StatusJson(const TMain& m) {
  const Bytes& d = m.LastStatus;
  auto bit = [&](std::size_t byte, int b) { return byte < d.size() && (d[byte] >> b & 1); };
  auto at = [&](std::size_t byte) { return byte < d.size() ? d[byte] : 0; };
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
  const Bytes& d = m.LastStatus;
  auto bit = [&](std::size_t byte, int b) { return byte < d.size() && (d[byte] >> b & 1); };
  auto at = [&](std::size_t byte) { return byte < d.size() ? d[byte] : 0; };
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
  if (o.command == "ports") return runPorts(o, c);
  if (o.command == "status") return runStatus(o, c);
  c.err << "kx5ctl: " << o.command << " is not available in this build\n";
  return kUsage;
}

}  // namespace kx5::cli
