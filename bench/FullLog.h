#pragma once
// A full event log (4095 records) of every type with a line in turn, temperatures
// and time fields varying: the input of the log benchmarks.
#include <cstdint>
#include <vector>

#include "platform/Bytes.h"

namespace kx5::bench {

inline constexpr int kFullLog = 4095;

inline std::vector<Bytes> FullLogRecords() {
  const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  std::vector<Bytes> records;
  for (int i = 0; i < kFullLog; ++i)
    records.push_back({b(25), b((4 + i % 10) << 4 | (1 + i % 12)), b(1 + i % 28), b(i % 24), b(i % 60),
                       b(i % 60), b(i & 0xFF), b((i >> 8) & 0x03)});
  return records;
}

}  // namespace kx5::bench
