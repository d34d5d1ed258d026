#pragma once
// Collects the bytes of the serial port's receive events and finds reply frames
// in them.
//
// Every byte that arrives is parsed, however many come in one event (a reader
// that stalled for a second gets hundreds at once). A frame is delivered the
// moment its last byte arrives. The frame at the head of the buffer is given up
// only when its length byte is over 100, when its checksum fails once all its
// bytes are here, or when the line has gone quiet (`LineQuiet`) with it still
// incomplete and a whole frame that checks out behind it; the hunt then goes on
// from the byte after its start byte. So a reply still arriving is never traded
// for a run of its own data bytes that looks like a frame, and a stray "n" holds
// back the frames behind it only until its false frame's length has arrived or
// the line has gone quiet. A false start with nothing whole behind it waits: the
// next bytes either complete it, and its checksum fails, or bring a whole frame.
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

#include "link/LineQuiet.h"
#include "platform/Bytes.h"
#include "platform/EventLoop.h"

namespace kx5 {

class RxAssembler {
 public:
  using Deliver = std::function<void(std::uint8_t type, const Bytes& data)>;
  static constexpr std::uint8_t kNoSingleByte = '.';

  RxAssembler(EventLoop& loop, Deliver deliver);

  // The port's receive event with the bytes read from it.
  void ComPortRxChar(const Bytes& bytes);
  void ParseRxBuffer();

  // Asked while a dispatch runs: may a frame be delivered inside it now?
  std::function<bool()> mayDeliverNested;
  // Runs the parse that follows a quiet line (it may deliver frames) outside any
  // receive event; the owner wraps it as it wraps the receive event.
  std::function<void(const std::function<void()>&)> runQuietParse = [](const std::function<void()>& parse) {
    parse();
  };

  // The byte of the latest receive event when it carried exactly one byte, else ".".
  std::uint8_t LastRxChar() const { return lastRxChar_; }
  // The bytes kept for a frame not yet complete (or not yet parsed, during a dispatch).
  const Bytes& RxBuffer() const { return rxBuffer_; }
  bool FrameStarted() const;

 private:
  void lineWentQuiet();
  void compact();

  Deliver deliver_;
  Bytes rxBuffer_;
  std::size_t head_ = 0;  // bytes before it are consumed
  int dispatchDepth_ = 0;
  std::uint8_t lastRxChar_ = kNoSingleByte;
  // Set when the line went quiet, cleared by the next byte.
  bool quiet_ = false;
  LineQuiet lineQuiet_;
};

}  // namespace kx5
