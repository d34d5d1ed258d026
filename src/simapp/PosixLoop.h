#pragma once
// A real-time event loop for programs without a window toolkit: poll(2) on the
// watched file descriptors and on a self-pipe, timers in a priority queue by
// the steady clock. waitForEvents sleeps in poll until the next timer falls due
// or a descriptor becomes readable; it never spins.
//
// Threading: single-threaded like every EventLoop; only wake() may be called
// from another thread or from a signal handler.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "platform/EventLoop.h"

namespace kx5::simapp {

class PosixLoop : public EventLoop {
 public:
  PosixLoop();
  ~PosixLoop() override;
  PosixLoop(const PosixLoop&) = delete;
  PosixLoop& operator=(const PosixLoop&) = delete;

  Millis now() const override;
  // The same clock in nanoseconds.
  std::chrono::nanoseconds preciseNow() const { return Clock::now() - start_; }
  void processPendingEvents() override;
  // Returns after one round in which something happened: a timer, a readable
  // descriptor, a wake() or an interrupting signal.
  void waitForEvents() override;
  void sleep(Millis duration) override;
  void post(Millis delay, std::function<void()> callback) override;
  // As post, to the nanosecond of the steady clock.
  void postPrecise(std::chrono::nanoseconds delay, std::function<void()> callback);
  std::unique_ptr<Timer> createTimer(Millis period, std::function<void()> callback) override;

  // Calls `onReady` on the loop whenever `fd` is readable or hung up. The
  // callback must read what is there (or unwatch), or the loop would call it again at once.
  void watch(int fd, std::function<void()> onReady);
  void unwatch(int fd);

  // Async-signal-safe: makes a running or the next waitForEvents return.
  void wake();

  std::uint64_t handledEvents() const { return handled_; }

 private:
  friend class PosixTimer;
  using Clock = std::chrono::steady_clock;
  struct Entry {
    Clock::time_point due;
    std::uint64_t seq;
    mutable std::function<void()> callback;
    bool operator>(const Entry& other) const { return due != other.due ? due > other.due : seq > other.seq; }
  };

  void schedule(Clock::time_point due, std::function<void()> callback);
  bool runDueTimers();
  // Waits at most `timeout` (none: until a descriptor is ready).
  bool pollOnce(std::optional<std::chrono::nanoseconds> timeout);

  Clock::time_point start_;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::uint64_t nextSeq_ = 0;
  std::uint64_t handled_ = 0;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> timers_;
  std::map<int, std::shared_ptr<std::function<void()>>> watched_;
};

}  // namespace kx5::simapp
