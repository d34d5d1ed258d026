/*
 * Plays the device end of the serial protocol. Incoming bytes collect in a buffer until a frame
 * with a good checksum can be cut out; its code picks a registered handler, and the handler's
 * reply is framed and posted to the event loop for the transmit callback. The fault settings act
 * along this path: they can drop commands, or corrupt, split and pad replies. Posted sends use the
 * device, so it must still exist when they run.
 */
#include "sim/Kx5Device.h"

#include <algorithm>

#include "link/Commands.h"
#include "link/Frame.h"
#include "sim/LiveStatus.h"

namespace kx5::sim {

Kx5Device::Kx5Device(EventLoop& loop, Transmit transmit)
    : loop_(loop), transmit_(std::move(transmit)), lineQuiet_(loop, [this] {
        // The empty call makes receive look again at the bytes it holds, now allowed to give up a
        // false start.
        rxQuiet_ = true;
        receive({});
      }) {
  installBaseCommands();
  installConfigCommands();
  installLogCommands();
  installMaintenanceCommands();
}

void Kx5Device::installBaseCommands() {
  Register(cmd::kLogin, [this](const Bytes& data) {
    loggedIn = toString(data) == password && !faults.refusePassword;
    Reply(cmd::kLogin, Bytes{static_cast<std::uint8_t>(loggedIn ? 'T' : 'N'), version});
  });
  Register(cmd::kLogout, [this](const Bytes&) {
    loggedIn = false;
    Reply(cmd::kLogout, toBytes("W"));
  });
  Register(cmd::kStatus, [this](const Bytes&) {
    if (liveStatus) status = EncodeStatus(LiveStatus(statusPolls));
    ++statusPolls;
    Reply(cmd::kStatus, status);
  });
}

// Frames are hunted as the PC's receive side hunts them: a command still arriving
// is never given up for bytes inside it; a false start goes when its checksum
// fails, or when the line falls silent with a whole command behind it.
void Kx5Device::receive(const Bytes& bytes) {
  if (!bytes.empty()) {
    rxQuiet_ = false;
    lineQuiet_.bytesArrived();
  }
  rx_.insert(rx_.end(), bytes.begin(), bytes.end());
  for (;;) {
    const auto start = std::find(rx_.begin(), rx_.end(), kCommandStart);
    rx_.erase(rx_.begin(), start);
    if (rx_.empty()) {
      lineQuiet_.cancel();
      return;
    }
    // A frame is start, code, length, data and checksum, so length 4 makes 8 bytes. Below three
    // bytes the length is not known yet, and 0 still asks for four.
    const std::size_t n = rx_.size() >= 3 ? rx_[2] : 0;
    if (rx_.size() < n + 4) {
      if (!rxQuiet_) {
        lineQuiet_.watch();
        return;
      }
      if (!WholeFrameAfter(rx_, 0, kCommandStart, 255)) return;  // waits for its next bytes
      rx_.erase(rx_.begin());
      continue;
    }
    if (FrameChecksum(rx_.data(), n + 3) != rx_[n + 3]) {
      rx_.erase(rx_.begin());
      continue;
    }
    const std::uint8_t code = rx_[1];
    const Bytes data(rx_.begin() + 3, rx_.begin() + 3 + static_cast<std::ptrdiff_t>(n));
    rx_.erase(rx_.begin(), rx_.begin() + static_cast<std::ptrdiff_t>(n + 4));
    handleFrame(code, data);
  }
}

void Kx5Device::handleFrame(std::uint8_t code, const Bytes& data) {
  // Recorded first, so commands dropped by a fault are listed as well.
  received_.push_back({loop_.now(), code, data});
  if (faults.silent || fallenSilent_) return;
  if (auto it = faults.ignoreFirst.find(code); it != faults.ignoreFirst.end() && it->second > 0) {
    --it->second;
    return;
  }
  if (auto it = handlers_.find(code); it != handlers_.end()) it->second(data);
  // Set after the handler has run, so the command that triggers the silence is still answered.
  if (faults.silentAfter && *faults.silentAfter == code) fallenSilent_ = true;
}

void Kx5Device::SendRaw(const Bytes& bytes, Millis delay) {
  loop_.post(delay, [this, bytes] { transmit_(bytes); });
}

void Kx5Device::Reply(std::uint8_t type, const Bytes& data) {
  Bytes frame = BuildFrameWithStart(kReplyStart, type, data);
  if (faults.wrongChecksum.count(type)) frame.back() = static_cast<std::uint8_t>(frame.back() + 1);
  Bytes first = faults.noiseBeforeReply;
  const int pieces = std::clamp(faults.splitReplyInto, 1, static_cast<int>(frame.size()));
  // Rounded up: 10 bytes in 4 pieces go out as 3, 3, 3 and 1. A frame of 6 split into 4 gets 2
  // bytes a piece and so makes 3 pieces.
  const std::size_t pieceSize = (frame.size() + pieces - 1) / static_cast<std::size_t>(pieces);
  std::vector<Bytes> parts;
  for (std::size_t at = 0; at < frame.size(); at += pieceSize) {
    parts.emplace_back(frame.begin() + static_cast<std::ptrdiff_t>(at),
                       frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), at + pieceSize)));
  }
  parts.front().insert(parts.front().begin(), first.begin(), first.end());
  if (faults.glueAfterReply)
    parts.back().insert(parts.back().end(), faults.glueAfterReply->begin(), faults.glueAfterReply->end());
  Millis at = replyDelay;
  for (auto& part : parts) {
    SendRaw(part, at);
    at += faults.splitGap;
  }
}

}  // namespace kx5::sim
