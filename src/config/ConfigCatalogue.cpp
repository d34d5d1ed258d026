/*
 * Finds parameters by read code and converts the fixed-length records and the text of number
 * fields. Encode and Decode of the options record rely on the same byte positions, so they must
 * change together. Short records are reported by an empty optional, while a bad number text
 * throws.
 */
#include "config/ConfigCatalogue.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace kx5 {

// The result points into the constant table, so it stays valid; an unknown code gives nullptr,
// which callers must check unless the code is one of the table's own.
const ConfigParameter* FindParameter(std::uint8_t readCode) {
  for (const auto& entry : kConfigCatalogue)
    if (entry.readCode == readCode) return &entry;
  return nullptr;
}

Bytes OptionsRecord::Encode() const {
  // Filled in place: growing a vector of 3 by inserts made GCC 12 (MinGW, -O2) warn falsely.
  Bytes out(kOptionsSize);
  auto at = out.begin();
  *at++ = outputModes;
  *at++ = smsLimit;
  *at++ = voiceLimit;
  // std::copy returns the position after the last byte written, so `at` moves from byte 3 to byte
  // 7.
  at = std::copy(outTime.begin(), outTime.end(), at);
  *at++ = optionFlags;
  *at++ = autoTestHours;
  std::copy(outTempControl.begin(), outTempControl.end(), at);
  return out;
}

std::optional<OptionsRecord> OptionsRecord::Decode(const Bytes& data) {
  if (data.size() < kOptionsSize) return std::nullopt;
  OptionsRecord r;
  r.outputModes = data[0];
  r.smsLimit = data[1];
  r.voiceLimit = data[2];
  // Bytes 3 to 6 here and 9 to 12 below, as Encode lays them out.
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
  // Catches both an empty text and a sign with no digit after it.
  if (at == text.size()) NotWholeNumber(text);
  long long value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // Beyond ten digits the value no longer fits a whole number of the field.
    if (c < '0' || c > '9' || value > 999'999'999) NotWholeNumber(text);
    // At most 999999999 gets here, so the result stays within 9999999999 and cannot overflow long
    // long. Leading zeros do not count towards the limit.
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::uint8_t NumberFieldByte(std::string_view text) {
  // The mask works on the signed value, so "256" gives 0 and "-2" gives 254.
  return static_cast<std::uint8_t>(WholeNumber(text) & 0xFF);
}

}  // namespace kx5
