/*
 * Turns the one-byte temperature settings into text and moves them by one arrow press. The
 * functions share no state: the caller passes a byte and keeps the result. Limits are offset by
 * 128, but the correction is a sign bit plus a magnitude, so its stepping needs a branch for each
 * sign.
 */
#include "config/TempFormat.h"

namespace kx5 {

namespace {
constexpr std::uint8_t kSignBit = 0x80;
constexpr std::uint8_t kMostPositive = 0x7F;
constexpr std::uint8_t kMinusQuarter = 0x81;
constexpr std::uint8_t kMostNegative = 0xFE;
constexpr int kHundredthsPerStep = 25;
}  // namespace

std::string FormatTempLimit(std::uint8_t b) {
  return b >= 128 ? "+" + std::to_string(b - 128) : "-" + std::to_string(128 - b);
}

std::string FormatTempCorrection(std::uint8_t b) {
  const char* sign = b > 128 ? "-" : "+";
  // Drops the sign bit: 0x85 gives 5 * 25 = 125, shown as "-1,25". The remainder is 0, 25, 50 or
  // 75, so it needs no zero padding.
  const int m = (b > 127 ? b - 128 : b) * kHundredthsPerStep;
  return sign + std::to_string(m / 100) + "," + std::to_string(m % 100);
}

std::uint8_t StepTempLimit(std::uint8_t b, bool up) {
  if (up) return b < 255 ? static_cast<std::uint8_t>(b + 1) : b;
  return b > 0 ? static_cast<std::uint8_t>(b - 1) : b;
}

std::uint8_t StepTempCorrection(std::uint8_t b, bool up) {
  if (b == kSignBit) b = 0;
  if (b == 0xFF) b = kMostNegative;
  if (b < kSignBit) {  // zero or positive: count quarter degrees from 0x00
    if (up) return b < kMostPositive ? static_cast<std::uint8_t>(b + 1) : b;
    // Going below zero jumps from 0x00 to 0x81, past minus zero.
    return b > 0 ? static_cast<std::uint8_t>(b - 1) : kMinusQuarter;
  }
  // negative: the magnitude counts up from 0x81
  if (up) return b > kMinusQuarter ? static_cast<std::uint8_t>(b - 1) : 0;
  return b < kMostNegative ? static_cast<std::uint8_t>(b + 1) : b;
}

std::uint8_t StepRecordPeriod(std::uint8_t b, bool up) {
  if (up) return b < 255 ? static_cast<std::uint8_t>(b + 1) : b;
  return b > 1 ? static_cast<std::uint8_t>(b - 1) : b;
}

}  // namespace kx5
