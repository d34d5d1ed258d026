/*
 * Exercises the loop with real clocks, threads and system handles, so each test blocks in
 * waitForEvents and then checks what woke it. Callbacks run inside that wait on the test's thread,
 * which is why they change plain locals without locks. The helper threads only signal a handle or
 * call wake.
 */
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <thread>

#include "platform/Bytes.h"
#include "platform/SystemLoop.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

TEST(SystemLoop, WaitSleepsUntilTheNextTimerInsteadOfSpinning) {
  SystemLoop loop;
  std::vector<int> order;
  // Posted later-first, so the order {1, 2} can come only from the due times.
  loop.post(60ms, [&] { order.push_back(2); });
  loop.post(30ms, [&] { order.push_back(1); });
  const auto start = SteadyClock::now();
  loop.waitForEvents();
  EXPECT_EQ(order, std::vector<int>{1});
  EXPECT_GE(SteadyClock::now() - start, 30ms);
  loop.waitForEvents();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(loop.handledEvents(), 2u);  // two waits, two events: no idle rounds
}

TEST(SystemLoop, TimerTicksUntilDisabledAndAReadyHandleWakesTheWait) {
  SystemLoop loop;
  int ticks = 0;
  auto timer = loop.createTimer(10ms, [&] { ++ticks; });
  timer->setEnabled(true);
  while (ticks < 3) loop.waitForEvents();
  // Disabled at three ticks; the check for exactly 3 after the handle's wait shows that no tick
  // follows.
  timer->setEnabled(false);

#ifdef _WIN32
  // An overlapped read's event, signalled from another thread.
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(event, nullptr);
  Bytes got;
  loop.watch(event, [&] {
    // The event is manual-reset and would stay signalled without this.
    ResetEvent(event);
    got.push_back(0x6E);
  });
  std::thread writer([&] {
    std::this_thread::sleep_for(20ms);
    SetEvent(event);
  });
#else
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Bytes got;
  loop.watch(fds[0], [&] {
    std::uint8_t b = 0;
    if (read(fds[0], &b, 1) == 1) got.push_back(b);
  });
  std::thread writer([&] {
    std::this_thread::sleep_for(20ms);
    const std::uint8_t b = 0x6E;
    ASSERT_EQ(write(fds[1], &b, 1), 1);
  });
#endif
  bool timedOut = false;
  // Bounds the wait: if the handle never wakes the loop, this ends it and the test fails instead
  // of hanging.
  loop.post(5s, [&] { timedOut = true; });
  while (got.empty() && !timedOut) loop.waitForEvents();
  // Joined before the handles are closed, as the writer uses them.
  writer.join();
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(got, Bytes{0x6E});
  EXPECT_EQ(ticks, 3);
#ifdef _WIN32
  loop.unwatch(event);
  CloseHandle(event);
#else
  loop.unwatch(fds[0]);
  close(fds[0]);
  close(fds[1]);
#endif
}

TEST(SystemLoop, WakeFromAnotherThreadEndsAWaitBeforeItsTimer) {
  SystemLoop loop;
  std::thread waker([&] {
    std::this_thread::sleep_for(20ms);
    loop.wake();
  });
  bool timedOut = false;
  loop.post(5s, [&] { timedOut = true; });
  // A single wait: the wake after about 20 ms must end it, with the 5 s timer still pending.
  loop.waitForEvents();
  waker.join();
  EXPECT_FALSE(timedOut);
}

}  // namespace
}  // namespace kx5
