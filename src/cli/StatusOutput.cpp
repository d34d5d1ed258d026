// The status record as kx5ctl prints it, and the JSON texts of its --json output.
#include "cli/Json.h"
#include "cli/Kx5Ctl.h"

namespace kx5::cli {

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

namespace {

// The fields of the latest status record; a short record reads as zeros past its end.
struct StatusBits {
  const Bytes& d;
  bool bit(std::size_t byte, int b) const { return byte < d.size() && (d[byte] >> b & 1); }
  int at(std::size_t byte) const { return byte < d.size() ? d[byte] : 0; }
};

}  // namespace

std::string StatusJson(const TMain& m) {
  const StatusBits st{m.LatestStatus()};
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
  const StatusBits st{m.LatestStatus()};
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

}  // namespace kx5::cli
