#pragma once
// Collects the bytes of the serial port's receive events and finds reply frames
// in them.
//
// Re-entrancy: a receive event that arrives while a frame is being dispatched
// only appends its bytes; they are parsed as soon as that dispatch returns, so a
// delivery never starts inside another.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Bytes.h"

namespace kx5 {

class RxAssembler {
 public:
  using Deliver = std::function<void(std::uint8_t type, const Bytes& data)>;
  static constexpr std::size_t kMaxBuffer = 255;
  static constexpr std::uint8_t kNoSingleByte = '.';

  explicit RxAssembler(Deliver deliver) : deliver_(std::move(deliver)) {}

  // The port's receive event with the bytes read from it.
  void ComPortRxChar(const Bytes& bytes);
  void ParseRxBuffer();

  // The byte of the latest receive event when it carried exactly one byte, else ".".
  std::uint8_t LastRxChar() const { return lastRxChar_; }
  const Bytes& RxBuffer() const { return rxBuffer_; }
  bool FrameStarted() const { return frameStarted_; }

 private:
  void dropThrough(std::size_t index);

  Deliver deliver_;
  Bytes rxBuffer_;
  bool frameStarted_ = false;
  std::size_t frameStart_ = 0;  // 0-based index of the start byte while locked
  bool dispatching_ = false;
  std::uint8_t lastRxChar_ = kNoSingleByte;
};

}  // namespace kx5
