#pragma once
// One event of the device's log as a plain value: the 8 bytes of a record
// reply decoded once into named fields. The log view's line, the CSV row and
// the chart's point are formatted from the value (LogFormat.h, LogCsv.h,
// LogChart.h); the simulated device builds values and encodes them.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/Bytes.h"

namespace kx5 {

struct EventRecord {
  static constexpr std::size_t kSize = 8;

  // The date and time are plain numbers as the device keeps them, never checked for range.
  std::uint8_t year = 0;      // years after 2000: byte 0
  std::uint8_t month = 0;     // 0 to 15: byte 1, bits 0 to 3
  std::uint8_t type = 0;      // 0 to 15: byte 1, bits 4 to 7 (4 to 13 have a line)
  std::uint8_t day = 0;       // byte 2
  std::uint8_t hour = 0;      // byte 3
  std::uint8_t minute = 0;    // byte 4
  std::uint8_t second = 0;    // byte 5
  std::uint16_t reading = 0;  // the temperature reading: bytes 6 and 7, low byte first

  friend bool operator==(const EventRecord&, const EventRecord&) = default;
};

inline constexpr std::size_t kEventRecordSize = EventRecord::kSize;

// The record a reply carries; nothing for a reply shorter than a record, which
// is then no event at all. Bytes after the eighth are not read.
std::optional<EventRecord> DecodeEventRecord(const Bytes& data);
// The record's 8 bytes; a month or type above 15 keeps its low four bits.
Bytes EncodeEventRecord(const EventRecord& record);

}  // namespace kx5
