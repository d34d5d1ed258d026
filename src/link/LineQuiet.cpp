/*
 * Calls onQuiet_ once per watch, when no bytes have come for kQuietTime. Posted looks check the
 * clock and post the next one; raising generation_ makes older looks do nothing.
 */
#include "link/LineQuiet.h"

namespace kx5 {

LineQuiet::LineQuiet(EventLoop& loop, std::function<void()> onQuiet)
    : loop_(loop), onQuiet_(std::move(onQuiet)) {}

// Looks still queued share this flag and so do not touch the destroyed object.
LineQuiet::~LineQuiet() { *alive_ = false; }

void LineQuiet::bytesArrived() {
  quietSince_ = loop_.now();
  if (watching_) lookAt(quietSince_ + kLook);
}

void LineQuiet::watch() {
  if (watching_) return;
  watching_ = true;
  lookAt(quietSince_ + kLook);
}

void LineQuiet::cancel() {
  watching_ = false;
  ++generation_;
}

void LineQuiet::lookAt(Millis due) {
  const std::uint64_t generation = ++generation_;
  const Millis now = loop_.now();
  loop_.post(due > now ? due - now : Millis{0}, [this, alive = alive_, generation, due] {
    if (*alive) look(generation, due);
  });
}

void LineQuiet::look(std::uint64_t generation, Millis due) {
  if (generation != generation_ || !watching_) return;
  const Millis now = loop_.now();
  if (now > due + kLate) {
    quietSince_ = now;  // held up: what came meanwhile may still wait to be read
    lookAt(now + kLook);
    return;
  }
  if (now - quietSince_ < kQuietTime) {
    lookAt(due + kLook);
    return;
  }
  // Cleared before the call, so that onQuiet_ can start a new watch.
  watching_ = false;
  ++generation_;
  onQuiet_();
}

}  // namespace kx5
