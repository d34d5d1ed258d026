#include "sim/PacedLine.h"

#include <algorithm>

namespace kx5::sim {

PacedLine::PacedLine(EventLoop& loop, Nanos byteTime, Deliver deliver, Clock clock, Post post)
    : loop_(loop),
      byteTime_(byteTime),
      deliver_(std::move(deliver)),
      clock_(std::move(clock)),
      post_(std::move(post)) {}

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
  auto alive = alive_;
  auto onDue = [this, alive] {
    if (!*alive) return;
    armed_ = false;
    release();
  };
  const Nanos wait = std::max(queue_.front().due - now(), Nanos::zero());
  if (post_)
    post_(wait, std::move(onDue));
  else
    loop_.post(std::chrono::ceil<Millis>(wait), std::move(onDue));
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

}  // namespace kx5::sim
