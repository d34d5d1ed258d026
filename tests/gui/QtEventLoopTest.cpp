#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "qt/QtEventLoop.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

// The core waits inside a tick (the status poll's wait starts there) and counts
// that wait down by the ticks that follow.
TEST(QtEventLoopTest, TicksKeepComingInsideAWaitStartedFromATick) {
  QtEventLoop loop;
  int ticks = 0;
  int ticksSeenInsideWait = 0;
  bool waited = false;
  std::unique_ptr<Timer> timer;
  timer = loop.createTimer(10ms, [&] {
    ++ticks;
    if (waited) return;
    waited = true;
    const int start = ticks;
    const Millis deadline = loop.now() + 1s;
    // Wakes the wait even when no tick comes, so a fault fails instead of hanging.
    loop.post(1s, [] {});
    while (ticks < start + 5 && loop.now() < deadline) loop.waitForEvents();
    ticksSeenInsideWait = ticks - start;
  });
  timer->setEnabled(true);
  const Millis deadline = loop.now() + 3s;
  while (ticksSeenInsideWait == 0 && loop.now() < deadline) loop.waitForEvents();
  EXPECT_GE(ticksSeenInsideWait, 5);
}

TEST(QtEventLoopTest, WaitingSleepsUntilTheNextEventInsteadOfSpinning) {
  QtEventLoop loop;
  bool fired = false;
  loop.post(200ms, [&] { fired = true; });
  int wakeUps = 0;
  const Millis start = loop.now();
  while (!fired && loop.now() - start < 2s) {
    loop.waitForEvents();
    ++wakeUps;
  }
  EXPECT_TRUE(fired);
  EXPECT_GE(loop.now() - start, 190ms);
  EXPECT_LT(wakeUps, 20);
}

TEST(QtEventLoopTest, AStoppedTimerDeliversNoMoreTicks) {
  QtEventLoop loop;
  int ticks = 0;
  auto timer = loop.createTimer(5ms, [&] { ++ticks; });
  timer->setEnabled(true);
  const Millis start = loop.now();
  while (ticks < 2 && loop.now() - start < 2s) loop.waitForEvents();
  timer->setEnabled(false);
  EXPECT_FALSE(timer->isEnabled());
  const int stoppedAt = ticks;
  bool done = false;
  loop.post(50ms, [&] { done = true; });
  while (!done) loop.waitForEvents();
  EXPECT_EQ(ticks, stoppedAt);
}

TEST(QtEventLoopTest, SleepHandlesNoEvents) {
  QtEventLoop loop;
  bool fired = false;
  loop.post(0ms, [&] { fired = true; });
  loop.sleep(20ms);
  EXPECT_FALSE(fired);
  loop.processPendingEvents();
  EXPECT_TRUE(fired);
}

}  // namespace
}  // namespace kx5
