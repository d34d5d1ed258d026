#pragma once
// One direction of a serial line at a fixed speed: bytes handed in are passed
// on no earlier than the moment their last bit would have arrived on the wire.
// A pseudo-terminal moves bytes at once, so kx5-sim paces both directions
// itself to behave like the 4800-baud line of the real device; the in-process
// simulated port (SimulatedPort) paces them the same way.
//
// Threading: runs on its event loop; `deliver` may call send() again.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/Bytes.h"
#include "platform/EventLoop.h"

namespace kx5::sim {

using Nanos = std::chrono::nanoseconds;

// 8 data bits, a start and a stop bit.
inline constexpr int kBitsPerByte = 10;
inline constexpr int kLineBaud = 4800;

// Rounded up, so that a byte is never passed on before its time.
constexpr Nanos ByteTime(int baud) { return Nanos((1'000'000'000LL * kBitsPerByte + baud - 1) / baud); }

class PacedLine {
 public:
  using Deliver = std::function<void(const Bytes&)>;
  using Clock = std::function<Nanos()>;
  // Runs a callback after a delay finer than the loop's milliseconds.
  using Post = std::function<void(Nanos delay, std::function<void()> callback)>;

  // A zero byte time passes every byte on at once. `clock` reads the loop's
  // time finer than its milliseconds where the loop can (kx5-sim's poll loop),
  // and `post` waits as finely (the same loop): a wait rounded up to
  // whole milliseconds would hold every byte up to a millisecond too long.
  PacedLine(EventLoop& loop, Nanos byteTime, Deliver deliver, Clock clock = {}, Post post = {});
  ~PacedLine();
  PacedLine(const PacedLine&) = delete;
  PacedLine& operator=(const PacedLine&) = delete;

  void send(const Bytes& bytes);
  bool idle() const { return queue_.empty(); }

 private:
  struct Pending {
    Nanos due;  // on the loop's clock
    std::uint8_t byte;
  };
  void release();
  void arm();

  EventLoop& loop_;
  Nanos now() const { return clock_ ? clock_() : Nanos(loop_.now()); }

  Nanos byteTime_;
  Deliver deliver_;
  Clock clock_;
  Post post_;
  std::deque<Pending> queue_;
  Nanos lineFreeAt_{0};
  bool armed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kx5::sim
