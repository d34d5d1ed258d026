#pragma once
// Collects the bytes of the serial port's receive events and finds reply frames
// in them.
//
// Every byte that arrives is parsed, however many come in one event (a reader
// that stalled for a second gets hundreds at once); memory stays bounded because
// bytes are dropped as soon as they cannot start a valid frame: everything before
// the first "n", and a start byte whose frame is bad. A frame that is still
// incomplete is given up at once when a later "n" in the buffer begins a whole
// frame that checks out and ends the buffer or is followed by another "n", so a
// stray "n" cannot hold back the rest of a stream.
//
// Re-entrancy: a receive event that arrives while a frame is being dispatched
// only appends its bytes; they are parsed as soon as that dispatch returns, so
// replies are handled in order. The exception is a wait started inside the
// dispatch (a command run from a reply handler): while `mayDeliverNested` says
// so, frames are delivered inside the running dispatch, or that wait could never
// see its reply.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/Bytes.h"

namespace kx5 {

class RxAssembler {
 public:
  using Deliver = std::function<void(std::uint8_t type, const Bytes& data)>;
  static constexpr std::uint8_t kNoSingleByte = '.';

  explicit RxAssembler(Deliver deliver) : deliver_(std::move(deliver)) {}

  // The port's receive event with the bytes read from it.
  void ComPortRxChar(const Bytes& bytes);
  void ParseRxBuffer();

  // Asked while a dispatch runs: may a frame be delivered inside it now?
  std::function<bool()> mayDeliverNested;

  // The byte of the latest receive event when it carried exactly one byte, else ".".
  std::uint8_t LastRxChar() const { return lastRxChar_; }
  // The bytes kept for a frame not yet complete (or not yet parsed, during a dispatch).
  const Bytes& RxBuffer() const { return rxBuffer_; }
  bool FrameStarted() const;

 private:
  // Offset from the head of a later start byte whose whole frame checks out; 0 if none.
  std::size_t laterGoodFrame() const;
  void compact();

  Deliver deliver_;
  Bytes rxBuffer_;
  std::size_t head_ = 0;  // bytes before it are consumed
  int dispatchDepth_ = 0;
  std::uint8_t lastRxChar_ = kNoSingleByte;
};

}  // namespace kx5
