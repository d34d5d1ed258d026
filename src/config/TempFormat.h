#pragma once
// How the temperature settings are shown and how their spin buttons step them.
#include <cstdint>
#include <string>

namespace kx5 {

// Whole degrees + 128: 130 is "+2", 127 is "-1".
std::string FormatTempLimit(std::uint8_t b);
// Sign and magnitude in quarter degrees: 0x06 is "+1,50", 0x84 is "-1,0".
std::string FormatTempCorrection(std::uint8_t b);

// One press of a threshold's arrow: clamped to 0..255.
std::uint8_t StepTempLimit(std::uint8_t b, bool up);
// One press of the correction's arrow, a quarter degree; the range is -31,50..+31,75.
// 0x80 (minus zero) steps as 0x00 and 0xFF (-31,75) as the lower limit 0xFE: neither
// is produced by the steps, and both can only come from the device or a file.
std::uint8_t StepTempCorrection(std::uint8_t b, bool up);
// One press of the recording period's arrow: up to 255, down to 1.
std::uint8_t StepRecordPeriod(std::uint8_t b, bool up);

}  // namespace kx5
