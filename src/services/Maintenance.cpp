#include "services/Maintenance.h"

#include <algorithm>
#include <chrono>

#include "link/Commands.h"
#include "maintenance/Clock.h"
#include "maintenance/FirmwareFile.h"

namespace kx5 {

namespace {
using namespace std::chrono_literals;
constexpr Millis kBootloaderStart = 2000ms;  // the device restarts into its bootloader
constexpr Millis kBeforeEndCommand = 2000ms;
constexpr int kFullBar = 100;
}  // namespace

bool IsLoginPassword(std::string_view text) {
  if (text.size() != kPasswordDigits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

Outcome Maintenance::SetClock(const LocalDateTime& now) {
  RequestEngine& engine = session_.Engine();
  engine.SendFrame(cmd::kSetClock, BuildClockPayload(now));
  return engine.WaitForReply(kLongTimeout, cmd::kSetClock) ? Outcome::Done : Outcome::NoAnswer;
}

// Send-only commands are commands too: a frame sent inside another exchange's
// wait would take the place of the frame that wait resends.
Outcome Maintenance::Restart() {
  session_.Engine().SendFrame(cmd::kRestart, toBytes("B"));
  return Outcome::Done;
}

Outcome Maintenance::ResetCounters() {
  session_.Engine().SendFrame(cmd::kResetCounters, toBytes("G"));
  return Outcome::Done;
}

Outcome Maintenance::EraseLog() {
  RequestEngine& engine = session_.Engine();
  engine.SendFrame(cmd::kLogErase, toBytes("x"));
  return engine.WaitForReply(kLongTimeout, cmd::kLogErase) ? Outcome::Done : Outcome::NoAnswer;
}

Outcome Maintenance::ChangePassword(const std::string& password) {
  RequestEngine& engine = session_.Engine();
  engine.SendFrame(cmd::kPasswordChange, toBytes(password));
  return engine.WaitForReply(kShortTimeout, cmd::kPasswordChange) ? Outcome::Done : Outcome::NoAnswer;
}

bool Maintenance::SendBlocks(const Bytes& image, const std::function<void(int percent)>& progress) {
  const std::size_t payload = image.size() - kTagSize - 1;
  int resendsLeft = kResendAllowance;
  std::uint8_t block = 0;
  for (std::size_t taken = 0; taken < payload; ++block) {
    const std::size_t count = std::min(kBlockSize, payload - taken);
    Bytes data(1 + kBlockSize, kPadding);  // the last block is filled up with 0xFF
    data[0] = block;
    const auto from = image.begin() + static_cast<std::ptrdiff_t>(kTagSize + taken);
    std::copy(from, from + static_cast<std::ptrdiff_t>(count), data.begin() + 1);
    session_.Engine().SendFrame(cmd::kFirmwareBlock, data);
    if (!session_.Engine().WaitForAck(kAck, kAckTimeoutTicks, resendsLeft)) return false;
    taken += count;
    if (progress) progress(static_cast<int>(taken * kFullBar / image.size()));
    session_.Loop().processPendingEvents();
  }
  return true;
}

Outcome Maintenance::SendFirmware(const Bytes& image, const std::function<void(int percent)>& progress) {
  EventLoop& loop = session_.Loop();
  session_.Engine().SendFrame(cmd::kRestart, toBytes("B"));
  loop.sleep(kBootloaderStart);
  // Counted from here: ticks that fell due during the pause are not a time-out.
  session_.RestartTimer();
  if (!SendBlocks(image, progress)) return Outcome::NoAnswer;
  if (progress) progress(kFullBar);
  loop.sleep(kBeforeEndCommand);
  session_.Engine().SendFrame(cmd::kFirmwareEnd, toBytes("K"));
  return Outcome::Done;
}

}  // namespace kx5
