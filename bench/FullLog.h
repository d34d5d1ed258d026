#pragma once
// A full event log (4095 records) of every type with a line in turn, temperatures
// and time fields varying: the input of the log benchmarks.
#include <cstdint>
#include <vector>

#include "eventlog/EventRecord.h"

namespace kx5::bench {

inline constexpr int kFullLog = 4095;

inline std::vector<EventRecord> FullLogRecords() {
  const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  std::vector<EventRecord> records;
  for (int i = 0; i < kFullLog; ++i)
    records.push_back({.year = 25,
                       .month = b(1 + i % 12),
                       .type = b(4 + i % 10),
                       .day = b(1 + i % 28),
                       .hour = b(i % 24),
                       .minute = b(i % 60),
                       .second = b(i % 60),
                       .reading = static_cast<std::uint16_t>(i & 0x3FF)});
  return records;
}

}  // namespace kx5::bench
