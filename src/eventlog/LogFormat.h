#pragma once
// Turns the event log (the header's bytes, the decoded records) into the lines
// of the log view. Pure functions over bytes, values and a given clock reading.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eventlog/EventRecord.h"
#include "platform/Bytes.h"
#include "platform/Host.h"

namespace kx5 {

inline constexpr std::size_t kLogHeaderSize = 2;
inline constexpr int kMaxLogBytes = 32760;  // 4095 records of 8 bytes

struct LogHeader {
  std::vector<TextLine> lines;  // all black
  int gaugeMaximum = 0;
  int recordCount = 0;  // the records the header announces
};

// The header lines for `header` (at least 2 bytes; more are not read) and the
// clock reading taken when it arrived.
LogHeader FormatLogHeader(const Bytes& header, const LocalDateTime& now);

// The temperature text of a 16-bit reading, as " +21,5", " -0,5" or "127,0".
std::string FormatEventTemperature(std::uint16_t reading);

// The temperature of a 16-bit reading in tenths of a degree Celsius.
int EventTemperatureTenths(std::uint16_t reading);

// The temperature a record carries, in tenths of a degree, or nothing for types without one.
std::optional<int> EventTemperature(const EventRecord& record);

// The line of one record, or nothing for types without one.
std::optional<TextLine> FormatEventLine(const EventRecord& record);

}  // namespace kx5
