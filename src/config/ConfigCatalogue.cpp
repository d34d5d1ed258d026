#include "config/ConfigCatalogue.h"

#include <stdexcept>
#include <string>

namespace kx5 {

const ConfigParameter* FindParameter(std::uint8_t readCode) {
  for (const auto& entry : kConfigCatalogue)
    if (entry.readCode == readCode) return &entry;
  return nullptr;
}

Bytes OptionsRecord::Encode() const {
  Bytes out{outputModes, smsLimit, voiceLimit};
  out.insert(out.end(), outTime.begin(), outTime.end());
  out.push_back(optionFlags);
  out.push_back(autoTestHours);
  out.insert(out.end(), outTempControl.begin(), outTempControl.end());
  return out;
}

std::optional<OptionsRecord> OptionsRecord::Decode(const Bytes& data) {
  if (data.size() < kOptionsSize) return std::nullopt;
  OptionsRecord r;
  r.outputModes = data[0];
  r.smsLimit = data[1];
  r.voiceLimit = data[2];
  for (std::size_t i = 0; i < 4; ++i) r.outTime[i] = data[3 + i];
  r.optionFlags = data[7];
  r.autoTestHours = data[8];
  for (std::size_t i = 0; i < 4; ++i) r.outTempControl[i] = data[9 + i];
  return r;
}

std::optional<TempSettings> TempSettings::Decode(const Bytes& data) {
  if (data.size() < kTempSettingsSize) return std::nullopt;
  return TempSettings{data[0], data[1], data[2], data[3]};
}

namespace {
[[noreturn]] void NotWholeNumber(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' nie jest liczbą całkowitą");
}
}  // namespace

long long WholeNumber(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) NotWholeNumber(text);
  long long value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // Beyond ten digits the value no longer fits a whole number of the field.
    if (c < '0' || c > '9' || value > 999'999'999) NotWholeNumber(text);
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::uint8_t NumberFieldByte(std::string_view text) {
  return static_cast<std::uint8_t>(WholeNumber(text) & 0xFF);
}

}  // namespace kx5
