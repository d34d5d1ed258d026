#pragma once
// A deterministic event loop on a virtual clock. Nothing ever sleeps for real:
// when a wait finds nothing due, the clock jumps to the next scheduled event.
// A 33-second time-out therefore takes microseconds, and every timing is exact.
//
// Threading: single-threaded, like the loop it stands in for.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "platform/EventLoop.h"

namespace kx5::test {

class VirtualLoop : public EventLoop {
 public:
  Millis now() const override { return now_; }
  void processPendingEvents() override;
  void waitForEvents() override;
  void sleep(Millis duration) override { now_ += duration; }
  void post(Millis delay, std::function<void()> callback) override;
  std::unique_ptr<Timer> createTimer(Millis period, std::function<void()> callback) override;

  // Test drivers: run events until the clock reaches now + duration, or until
  // `done` holds (false when the limit came first).
  void runFor(Millis duration);
  bool runUntil(const std::function<bool()>& done, Millis limit);

  // Number of events handled so far; lets a test show that waiting did not spin.
  std::uint64_t handledEvents() const { return handled_; }

 private:
  friend class VirtualTimer;
  using Key = std::pair<Millis, std::uint64_t>;  // due time, then order of posting
  std::uint64_t schedule(Millis at, std::function<void()> callback);
  void cancel(std::uint64_t seq, Millis at) { queue_.erase({at, seq}); }
  bool runOneDue();

  Millis now_{0};
  std::uint64_t nextSeq_ = 0;
  std::uint64_t handled_ = 0;
  std::map<Key, std::function<void()>> queue_;
};

}  // namespace kx5::test
