#include "sim/SampleLog.h"

namespace kx5::sim {

namespace {
// Year since 2000, kind and month, day, hour, minute, second, temperature reading (low byte first).
Bytes Record(std::uint8_t kind, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
             std::uint16_t reading = 0) {
  constexpr std::uint8_t kYear = 26, kMonth = 12;
  return Bytes{kYear,
               static_cast<std::uint8_t>(kind << 4 | kMonth),
               day,
               hour,
               minute,
               0,
               static_cast<std::uint8_t>(reading & 0xFF),
               static_cast<std::uint8_t>(reading >> 8)};
}
}  // namespace

std::vector<Bytes> SampleLog() {
  return {
      Record(0x5, 1, 8, 0),         // device start
      Record(0x6, 1, 8, 1),         // GSM link set up
      Record(0x4, 1, 9, 0, 300),    // periodic temperature, +23,2
      Record(0x7, 2, 3, 15),        // mains lost
      Record(0x8, 2, 3, 47),        // mains back
      Record(0xB, 3, 14, 0, 340),   // high temperature alarm
      Record(0xC, 3, 14, 30, 300),  // back to normal
      Record(0xD, 4, 2, 0, 200),    // low temperature alarm
      Record(0xC, 4, 6, 0, 250),    // back to normal
      Record(0x9, 5, 10, 0),        // battery low
      Record(0xA, 5, 18, 0),        // battery charged
  };
}

}  // namespace kx5::sim
