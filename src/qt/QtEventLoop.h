#pragma once
// The core's event loop on Qt's: waits block in Qt's dispatcher until an event
// arrives, posts and timers are Qt timers.
//
// Re-entrancy: a tick is delivered through a queued call, so the QTimer's own
// slot returns at once and the timer keeps firing while an earlier tick's
// callback still runs a nested wait (the core counts a wait down by those ticks).
#include <QElapsedTimer>
#include <QObject>

#include "platform/EventLoop.h"

namespace kx5 {

class QtEventLoop : public EventLoop {
 public:
  QtEventLoop();
  ~QtEventLoop() override;

  Millis now() const override;
  void processPendingEvents() override;
  void waitForEvents() override;
  void sleep(Millis duration) override;
  void post(Millis delay, std::function<void()> callback) override;
  std::unique_ptr<Timer> createTimer(Millis period, std::function<void()> callback) override;

 private:
  QElapsedTimer clock_;
  QObject context_;  // posted calls die with the loop
};

}  // namespace kx5
