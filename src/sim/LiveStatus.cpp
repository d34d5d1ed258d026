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

StatusRecord LiveStatus(int poll) {
  const bool connected = poll >= static_cast<int>(kModemClimb.size()) - 1;
  // IN1 and IN3 closed; IN2 follows a slow square wave; OUT1 switches with IN2.
  const bool in2 = (poll / 4) % 2 == 1;
  StatusRecord r;
  r.inputs = {true, in2, true, false, false};
  r.outputs = {in2, false, false, false};
  r.f = true;
  r.eventsWaiting = static_cast<std::uint8_t>(poll % 3);
  r.modemState = connected ? 18 : kModemClimb[static_cast<std::size_t>(poll)];
  r.signal = connected ? static_cast<std::uint8_t>(14 + poll % 5) : 99;
  r.smsUsed = static_cast<std::uint8_t>(poll / 20);
  r.voiceUsed = 0;
  r.supplyReading = kSupplyReading;
  r.batteryReading = kBatteryReading;
  r.temperatureReading = static_cast<std::uint16_t>(kRoomTemperature + (poll % 10) - 5);
  r.temperatureState = 1;  // normal
  r.supplyGood = true;
  r.batteryGood = true;
  return r;
}

}  // namespace kx5::sim
