#pragma once
// Tells when the receiving side of a serial line has gone quiet: no bytes for a
// while. A frame hunter gives up an incomplete frame only then, never while its
// bytes are still arriving.
//
// The quiet time counts only while the program demonstrably runs: the line is
// looked at every kLook, and a look that comes late (the program's own thread
// was held up, so bytes may be waiting unread) starts the count again.
//
// Threading: runs on the event loop it is given; not thread-safe.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/EventLoop.h"

namespace kx5 {

class LineQuiet {
 public:
  // 48 byte times at 4800 baud: many times the gaps a USB adapter or a busy
  // system puts inside a frame, and a tenth of the shortest resend wait (1 s).
  static constexpr Millis kQuietTime{100};
  static constexpr Millis kLook{25};
  // A look later than this proves nothing about the time before it.
  static constexpr Millis kLate{kLook / 2};

  LineQuiet(EventLoop& loop, std::function<void()> onQuiet);
  ~LineQuiet();
  LineQuiet(const LineQuiet&) = delete;
  LineQuiet& operator=(const LineQuiet&) = delete;

  // Bytes came in now: the count starts again.
  void bytesArrived();
  // Asks for `onQuiet` once the line has been quiet for kQuietTime; one call per
  // request, and a request already standing is kept.
  void watch();
  void cancel();

 private:
  void lookAt(Millis due);
  void look(std::uint64_t generation, Millis due);

  EventLoop& loop_;
  std::function<void()> onQuiet_;
  Millis quietSince_{0};
  bool watching_ = false;
  std::uint64_t generation_ = 0;  // looks posted before the latest change are void
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kx5
