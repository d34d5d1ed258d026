// The status record as kx5ctl prints it, formatted from the value as the window formats it,
// and the JSON texts of its --json output.
#include "cli/Json.h"
#include "cli/Kx5Ctl.h"
#include "status/StatusFormat.h"

namespace kx5::cli {

// Quotes a text for JSON. UTF-8 passes through as it is, so letters beyond ASCII need no escapes;
// the quote, the backslash and control characters get one.
std::string jsonString(const std::string& s) {
  std::string out = "\"";
  // Unsigned, because a signed char would make UTF-8 bytes negative: they would pass for control
  // characters and index hex out of range.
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

const char* Digit(bool on) { return on ? "1" : "0"; }

}  // namespace

// Keys come in a fixed order and the object ends in a newline. Supply, battery and temperature are
// strings, since they go through the same formatters as in StatusText(); signal is the bar
// position, not the raw reading.
std::string StatusJson(const StatusRecord& st) {
  std::string j = "{\"inputs\":[";
  // The comma goes before each element but the first, so an empty list gives [].
  for (std::size_t i = 0; i < st.inputs.size(); ++i) j += std::string(i ? "," : "") + jsonBool(st.inputs[i]);
  j += "],\"outputs\":[";
  for (std::size_t i = 0; i < st.outputs.size(); ++i)
    j += std::string(i ? "," : "") + jsonBool(st.outputs[i]);
  j += "],\"f\":" + std::string(jsonBool(st.f));
  j += ",\"events_waiting\":" + std::to_string(st.eventsWaiting);
  j += ",\"modem\":" + jsonString(ModemStateText(st.modemState));
  j += ",\"signal\":" + std::to_string(SignalBarPosition(st.signal));
  j += ",\"sms_used\":" + std::to_string(st.smsUsed);
  j += ",\"voice_used\":" + std::to_string(st.voiceUsed);
  j += ",\"supply\":" + jsonString(FormatSupplyVoltage(st.supplyReading));
  j += ",\"battery\":" + jsonString(FormatSupplyVoltage(st.batteryReading));
  j += ",\"temperature\":" + jsonString(FormatStatusTemperature(st.temperatureReading));
  j += ",\"temperature_state\":" + std::to_string(st.temperatureState);
  j += ",\"supply_good\":" + std::string(jsonBool(st.supplyGood));
  j += ",\"battery_good\":" + std::string(jsonBool(st.batteryGood));
  return j + "}\n";
}

// Each line after the first starts with its own newline, and the last one closes with another.
// temperatureState appears in the JSON only.
std::string StatusText(const StatusRecord& st) {
  std::string t = "Wejścia:";
  // Numbered from 1: inputs[0] is In1.
  for (std::size_t i = 0; i < st.inputs.size(); ++i)
    t += " In" + std::to_string(i + 1) + "=" + Digit(st.inputs[i]);
  t += "\nWyjścia:";
  for (std::size_t i = 0; i < st.outputs.size(); ++i)
    t += " Out" + std::to_string(i + 1) + "=" + Digit(st.outputs[i]);
  t += "\nF: " + std::string(Digit(st.f));
  t += "\nZd: " + std::to_string(st.eventsWaiting);
  t += "\nModem GSM: " + ModemStateText(st.modemState);
  t += "\nSyg. GSM: " + std::to_string(SignalBarPosition(st.signal)) + "/20";
  t += "\nSMS: " + std::to_string(st.smsUsed) + "\nVoice: " + std::to_string(st.voiceUsed);
  t += "\nZasilacz 5V: " + FormatSupplyVoltage(st.supplyReading) + (st.supplyGood ? " (OK)" : " (błąd)");
  t += "\nBateria: " + FormatSupplyVoltage(st.batteryReading) + (st.batteryGood ? " (OK)" : " (błąd)");
  t += "\nTemp.: " + FormatStatusTemperature(st.temperatureReading) + "\n";
  return t;
}

}  // namespace kx5::cli
