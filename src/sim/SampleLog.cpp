#include "sim/SampleLog.h"

#include "eventlog/EventRecord.h"

namespace kx5::sim {

namespace {
// A record of December 2026 at the given day and time, sent as the device sends it.
Bytes Record(std::uint8_t type, std::uint8_t day, std::uint8_t hour, std::uint8_t minute,
             std::uint16_t reading = 0) {
  return EncodeEventRecord({.year = 26,
                            .month = 12,
                            .type = type,
                            .day = day,
                            .hour = hour,
                            .minute = minute,
                            .second = 0,
                            .reading = reading});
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
