#include "link/RxAssembler.h"

#include <algorithm>

#include "link/Frame.h"

namespace kx5 {

void RxAssembler::ComPortRxChar(const Bytes& bytes) {
  lastRxChar_ = bytes.size() == 1 ? bytes[0] : kNoSingleByte;
  if (rxBuffer_.size() + bytes.size() > kMaxBuffer) {
    // Only a flood of garbage gets here; a reply frame is at most 104 bytes.
    rxBuffer_.clear();
    frameStarted_ = false;
    frameStart_ = 0;
    return;
  }
  rxBuffer_.insert(rxBuffer_.end(), bytes.begin(), bytes.end());
  ParseRxBuffer();
}

void RxAssembler::dropThrough(std::size_t index) {
  rxBuffer_.erase(rxBuffer_.begin(), rxBuffer_.begin() + static_cast<std::ptrdiff_t>(index + 1));
  frameStarted_ = false;
  frameStart_ = 0;
}

void RxAssembler::ParseRxBuffer() {
  if (dispatching_) return;  // the running delivery parses these bytes when it returns
  for (;;) {
    if (!frameStarted_) {
      const auto it = std::find(rxBuffer_.begin(), rxBuffer_.end(), kReplyStart);
      if (it == rxBuffer_.end()) {
        rxBuffer_.clear();
        return;
      }
      frameStart_ = static_cast<std::size_t>(it - rxBuffer_.begin());
      frameStarted_ = true;
    }
    const std::size_t s = frameStart_;
    if (rxBuffer_.size() < s + 3) return;  // type and length not both here yet
    const std::size_t n = rxBuffer_[s + 2];
    if (n > kMaxReplyData) {
      // A false start: hunt again from the byte after it, so that a genuine
      // frame behind a stray "n" is still found.
      dropThrough(s);
      continue;
    }
    const std::size_t e = s + n + 3;  // index of the checksum byte
    if (rxBuffer_.size() <= e) return;
    if (FrameChecksum(rxBuffer_.data() + s, n + 3) != rxBuffer_[e]) {
      dropThrough(s);
      continue;
    }
    const std::uint8_t type = rxBuffer_[s + 1];
    const Bytes data(rxBuffer_.begin() + static_cast<std::ptrdiff_t>(s + 3),
                     rxBuffer_.begin() + static_cast<std::ptrdiff_t>(e));
    // What follows the frame stays: it may be the next frame of the stream.
    dropThrough(e);
    dispatching_ = true;
    try {
      deliver_(type, data);
    } catch (...) {
      dispatching_ = false;
      throw;
    }
    dispatching_ = false;
  }
}

}  // namespace kx5
