#include <chrono>
#include <memory>

#include "link/Commands.h"
#include "sim/Kx5Device.h"

namespace kx5::sim {

namespace {
using namespace std::chrono_literals;
constexpr std::size_t kBlockData = 1 + 128;  // block number and 128 bytes
constexpr Millis kAckDelay = 5ms;
constexpr std::uint8_t kAck = '!';
}  // namespace

// The device side of clock, restart, counter reset, password change and the bootloader.
void Kx5Device::installMaintenanceCommands() {
  Register(cmd::kSetClock, [this](const Bytes& data) {
    clock = data;
    Reply(cmd::kSetClock, {});
  });
  Register(cmd::kPasswordChange, [this](const Bytes& data) {
    password = toString(data);
    Reply(cmd::kPasswordChange, {});
  });
  // Restart: the device comes up in its bootloader, waiting for blocks.
  auto expected = std::make_shared<std::uint8_t>(0);
  Register(cmd::kRestart, [this, expected](const Bytes&) {
    loggedIn = false;
    inBootloader = true;
    firmware.clear();
    *expected = 0;
  });
  Register(cmd::kResetCounters, [](const Bytes&) {});
  // Each block is confirmed with a lone "!"; a repeated block (its confirmation
  // was lost) is confirmed again but stored once. A withheld confirmation is one
  // lost on the line: the block itself was stored.
  Register(cmd::kFirmwareBlock, [this, expected](const Bytes& data) {
    if (!inBootloader || data.size() != kBlockData) return;
    if (data[0] == *expected) {
      firmware.insert(firmware.end(), data.begin() + 1, data.end());
      ++*expected;
    } else if (data[0] != static_cast<std::uint8_t>(*expected - 1)) {
      return;
    }
    if (faults.withholdAcks > 0) {
      --faults.withholdAcks;
      return;
    }
    SendRaw(Bytes{kAck}, kAckDelay);
  });
  Register(cmd::kFirmwareEnd, [this](const Bytes&) { inBootloader = false; });
}

}  // namespace kx5::sim
