#pragma once
// The event loop the core runs on: the window toolkit's loop in the programs,
// a virtual-time loop in the tests.
//
// Threading: everything in the core runs on the one thread that runs this loop;
// callbacks are never called from another thread.
#include <chrono>
#include <functional>
#include <memory>

namespace kx5 {

using Millis = std::chrono::milliseconds;

// A periodic timer. Its callback must be delivered even while an earlier call of
// the same callback is still running: a wait started inside a tick is counted
// down by the ticks that follow.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
};

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Monotonic time since the loop started.
  virtual Millis now() const = 0;

  // Handles every event that is already due, without blocking.
  virtual void processPendingEvents() = 0;

  // Blocks until at least one event has been handled, then handles what else is
  // due. Waits use this, so a waiting program sleeps instead of spinning.
  virtual void waitForEvents() = 0;

  // Sleeps without handling any event; events that fall due meanwhile are
  // handled by the next call that handles events.
  virtual void sleep(Millis duration) = 0;

  // Runs `callback` once, on the loop, after `delay`.
  virtual void post(Millis delay, std::function<void()> callback) = 0;

  // A timer, created disabled.
  virtual std::unique_ptr<Timer> createTimer(Millis period, std::function<void()> callback) = 0;
};

}  // namespace kx5
