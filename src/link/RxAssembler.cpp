#include "link/RxAssembler.h"

#include <algorithm>

#include "link/Frame.h"

namespace kx5 {

namespace {
constexpr std::size_t kHeader = 3;  // start byte, type, length
}  // namespace

void RxAssembler::ComPortRxChar(const Bytes& bytes) {
  lastRxChar_ = bytes.size() == 1 ? bytes[0] : kNoSingleByte;
  rxBuffer_.insert(rxBuffer_.end(), bytes.begin(), bytes.end());
  ParseRxBuffer();
}

bool RxAssembler::FrameStarted() const { return head_ < rxBuffer_.size() && rxBuffer_[head_] == kReplyStart; }

void RxAssembler::compact() {
  rxBuffer_.erase(rxBuffer_.begin(), rxBuffer_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

std::size_t RxAssembler::laterGoodFrame() const {
  const std::size_t size = rxBuffer_.size();
  for (std::size_t p = head_ + 1; p + kHeader < size; ++p) {
    if (rxBuffer_[p] != kReplyStart) continue;
    const std::size_t n = rxBuffer_[p + 2];
    const std::size_t e = p + kHeader + n;
    if (n > kMaxReplyData || e >= size) continue;
    // A frame inside another's data would rarely be followed by a start byte as well.
    const bool endsWell = e + 1 == size || rxBuffer_[e + 1] == kReplyStart;
    if (endsWell && FrameChecksum(rxBuffer_.data() + p, kHeader + n) == rxBuffer_[e]) return p - head_;
  }
  return 0;
}

void RxAssembler::ParseRxBuffer() {
  // The running delivery parses these bytes when it returns.
  if (dispatchDepth_ > 0 && !(mayDeliverNested && mayDeliverNested())) return;
  for (;;) {
    // State is read afresh on every round: a nested delivery may have moved it.
    const auto start =
        std::find(rxBuffer_.begin() + static_cast<std::ptrdiff_t>(head_), rxBuffer_.end(), kReplyStart);
    head_ = static_cast<std::size_t>(start - rxBuffer_.begin());  // what lies before cannot start a frame
    if (head_ == rxBuffer_.size()) {
      rxBuffer_.clear();
      head_ = 0;
      return;
    }
    const std::size_t s = head_;
    if (rxBuffer_.size() < s + kHeader) break;  // type and length not both here yet
    const std::size_t n = rxBuffer_[s + 2];
    if (n > kMaxReplyData) {
      ++head_;  // a false start: hunt again from the byte after it
      continue;
    }
    const std::size_t e = s + kHeader + n;  // index of the checksum byte
    if (rxBuffer_.size() <= e) {
      // Waiting for more would stall on a stray "n" when a good frame already follows it.
      if (const std::size_t later = laterGoodFrame()) {
        head_ += later;
        continue;
      }
      break;
    }
    if (FrameChecksum(rxBuffer_.data() + s, kHeader + n) != rxBuffer_[e]) {
      ++head_;
      continue;
    }
    const std::uint8_t type = rxBuffer_[s + 1];
    const Bytes data(rxBuffer_.begin() + static_cast<std::ptrdiff_t>(s + kHeader),
                     rxBuffer_.begin() + static_cast<std::ptrdiff_t>(e));
    head_ = e + 1;  // what follows may be the next frame of the stream
    ++dispatchDepth_;
    try {
      deliver_(type, data);
    } catch (...) {
      --dispatchDepth_;
      throw;
    }
    --dispatchDepth_;
    if (dispatchDepth_ > 0 && !(mayDeliverNested && mayDeliverNested())) return;
  }
  compact();
}

}  // namespace kx5
