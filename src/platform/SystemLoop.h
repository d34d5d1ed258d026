#pragma once
// A real-time event loop on the system's own waits, for programs without a window
// toolkit (kx5ctl, kx5-sim): timers in a priority queue by the steady clock, and
// handles the system watches. waitForEvents sleeps until the next timer falls due
// or a watched handle is ready (poll(2) on POSIX, WaitForMultipleObjectsEx on
// Windows: SystemLoopPosix.cpp, SystemLoopWindows.cpp); it never spins.
//
// Threading: single-threaded like every EventLoop; only wake() may be called
// from another thread (on POSIX also from a signal handler).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <queue>
#include <vector>

#include "platform/WatchingLoop.h"

namespace kx5 {

class SystemLoop : public WatchingLoop {
 public:
  SystemLoop();
  ~SystemLoop() override;
  SystemLoop(const SystemLoop&) = delete;
  SystemLoop& operator=(const SystemLoop&) = delete;

  Millis now() const override;
  // The same clock in nanoseconds.
  std::chrono::nanoseconds preciseNow() const { return Clock::now() - start_; }
  void processPendingEvents() override;
  // Returns after one round in which something happened: a timer, a ready
  // handle, a wake() or an interrupting signal.
  void waitForEvents() override;
  void sleep(Millis duration) override;
  void post(Millis delay, std::function<void()> callback) override;
  // As post, to the nanosecond of the steady clock.
  void postPrecise(std::chrono::nanoseconds delay, std::function<void()> callback);
  std::unique_ptr<Timer> createTimer(Millis period, std::function<void()> callback) override;

  void watch(WaitHandle handle, std::function<void()> onReady) override;
  void unwatch(WaitHandle handle) override;

  // Makes a running or the next waitForEvents return.
  void wake();

  std::uint64_t handledEvents() const { return handled_; }

 private:
  friend class SystemTimer;
  using Clock = std::chrono::steady_clock;
  using Callback = std::shared_ptr<std::function<void()>>;
  struct Entry {
    Clock::time_point due;
    std::uint64_t seq;
    mutable std::function<void()> callback;
    bool operator>(const Entry& other) const { return due != other.due ? due > other.due : seq > other.seq; }
  };
  struct System;  // the wake-up channel: a self-pipe on POSIX, an event on Windows

  void schedule(Clock::time_point due, std::function<void()> callback);
  bool runDueTimers();
  // Waits at most `timeout` (none: until a handle is ready) and runs the
  // callbacks of the handles found ready; false when the time ran out.
  bool pollOnce(std::optional<std::chrono::nanoseconds> timeout);
  // Runs the callback of a handle found ready, unless an earlier callback of the round unwatched it.
  void runReady(WaitHandle handle);

  Clock::time_point start_;
  std::unique_ptr<System> system_;
  std::uint64_t nextSeq_ = 0;
  std::uint64_t handled_ = 0;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> timers_;
  std::map<WaitHandle, Callback> watched_;
};

}  // namespace kx5
