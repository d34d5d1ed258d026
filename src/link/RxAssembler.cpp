#include "link/RxAssembler.h"

#include <algorithm>

#include "link/Frame.h"

namespace kx5 {

namespace {
constexpr std::size_t kHeader = 3;  // start byte, type, length
}  // namespace

RxAssembler::RxAssembler(EventLoop& loop, Deliver deliver)
    : deliver_(std::move(deliver)), lineQuiet_(loop, [this] { lineWentQuiet(); }) {}

void RxAssembler::ComPortRxChar(const Bytes& bytes) {
  lastRxChar_ = bytes.size() == 1 ? bytes[0] : kNoSingleByte;
  if (!bytes.empty()) {
    quiet_ = false;
    lineQuiet_.bytesArrived();
  }
  rxBuffer_.insert(rxBuffer_.end(), bytes.begin(), bytes.end());
  ParseRxBuffer();
}

bool RxAssembler::FrameStarted() const { return head_ < rxBuffer_.size() && rxBuffer_[head_] == kReplyStart; }

void RxAssembler::compact() {
  rxBuffer_.erase(rxBuffer_.begin(), rxBuffer_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

void RxAssembler::lineWentQuiet() {
  quiet_ = true;
  runQuietParse([this] { ParseRxBuffer(); });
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
      lineQuiet_.cancel();
      return;
    }
    const std::size_t s = head_;
    const std::size_t n = rxBuffer_.size() >= s + kHeader ? rxBuffer_[s + 2] : 0;
    if (n > kMaxReplyData) {
      ++head_;  // a false start: hunt again from the byte after it
      continue;
    }
    const std::size_t e = s + kHeader + n;  // index of the checksum byte
    if (rxBuffer_.size() <= e) {
      // The line fell silent before this frame was whole, and a whole one lies behind it.
      if (quiet_ && WholeFrameAfter(rxBuffer_, s, kReplyStart, kMaxReplyData)) {
        ++head_;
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
  // An incomplete frame waits for its bytes, or for a quiet line; once the line is
  // quiet, only for its next bytes.
  if (!quiet_) lineQuiet_.watch();
}

}  // namespace kx5
