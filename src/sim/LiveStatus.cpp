#include "sim/LiveStatus.h"

#include <array>

namespace kx5::sim {

namespace {
// The modem's start-up, one state a poll, then connected for good.
constexpr std::array<std::uint8_t, 10> kModemClimb{0, 1, 3, 7, 9, 11, 13, 15, 17, 18};
constexpr std::uint16_t kSupplyReading = 652;    // +12,2V
constexpr std::uint16_t kBatteryReading = 450;   // +8,4V
constexpr std::uint16_t kRoomTemperature = 300;  // +23,2
}  // namespace

Bytes LiveStatusRecord(int poll) {
  const bool connected = poll >= static_cast<int>(kModemClimb.size()) - 1;
  const std::uint8_t modem = connected ? 18 : kModemClimb[static_cast<std::size_t>(poll)];
  // IN1 and IN3 closed; IN2 follows a slow square wave; OUT1 switches with IN2.
  const bool in2 = (poll / 4) % 2 == 1;
  const std::uint8_t inputs = static_cast<std::uint8_t>(0x05 | (in2 ? 0x02 : 0) | (in2 ? 0x20 : 0));
  const std::uint8_t events = static_cast<std::uint8_t>(poll % 3);
  const std::uint8_t flags = 0x80;  // "F" set, OUT4 off
  const std::uint8_t signal = connected ? static_cast<std::uint8_t>(14 + poll % 5) : 99;
  const std::uint16_t temperature = static_cast<std::uint16_t>(kRoomTemperature + (poll % 10) - 5);
  const std::uint8_t tempState = 1;                                               // normal
  const std::uint8_t state = static_cast<std::uint8_t>(tempState | 0x04 | 0x08);  // supply and battery good
  return Bytes{inputs,
               static_cast<std::uint8_t>(events | flags),
               modem,
               signal,
               static_cast<std::uint8_t>(poll / 20),
               0,
               static_cast<std::uint8_t>(kSupplyReading & 0xFF),
               static_cast<std::uint8_t>(kSupplyReading >> 8),
               static_cast<std::uint8_t>(kBatteryReading & 0xFF),
               static_cast<std::uint8_t>(kBatteryReading >> 8),
               static_cast<std::uint8_t>(temperature & 0xFF),
               static_cast<std::uint8_t>(temperature >> 8),
               state};
}

}  // namespace kx5::sim
