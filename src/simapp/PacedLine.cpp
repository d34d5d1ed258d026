#include "simapp/PacedLine.h"

#include <algorithm>

namespace kx5::simapp {

PacedLine::PacedLine(EventLoop& loop, Nanos byteTime, Deliver deliver, Clock clock)
    : loop_(loop), byteTime_(byteTime), deliver_(std::move(deliver)), clock_(std::move(clock)) {}

PacedLine::~PacedLine() { *alive_ = false; }

void PacedLine::send(const Bytes& bytes) {
  if (bytes.empty()) return;
  if (byteTime_ == Nanos::zero()) {
    deliver_(bytes);
    return;
  }
  // The line is busy until the last queued byte is through; new bytes follow it.
  lineFreeAt_ = std::max(lineFreeAt_, now());
  for (const auto byte : bytes) {
    lineFreeAt_ += byteTime_;
    queue_.push_back({lineFreeAt_, byte});
  }
  arm();
}

void PacedLine::arm() {
  if (armed_ || queue_.empty()) return;
  armed_ = true;
  const auto wait = std::chrono::ceil<Millis>(queue_.front().due - now());
  auto alive = alive_;
  loop_.post(std::max(wait, Millis::zero()), [this, alive] {
    if (!*alive) return;
    armed_ = false;
    release();
  });
}

void PacedLine::release() {
  // Every byte that is through by now goes in one piece, as a port driver would
  // hand over what its buffer holds.
  const Nanos now = this->now();
  Bytes due;
  while (!queue_.empty() && queue_.front().due <= now) {
    due.push_back(queue_.front().byte);
    queue_.pop_front();
  }
  arm();
  if (!due.empty()) deliver_(due);
}

}  // namespace kx5::simapp
