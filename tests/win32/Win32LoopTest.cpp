// The message loop's watch of the system's handles, on the real clock under wine: the serial
// port's reads are handed on this way.
#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "win32/Win32Loop.h"

namespace kx5::win32 {
namespace {

class Event {
 public:
  Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(handle_); }
  HANDLE get() const { return handle_; }
  // As a read done on the system's side.
  void signalFromAnotherThread() {
    std::thread([h = handle_] { SetEvent(h); }).join();
  }

 private:
  HANDLE handle_;
};

// Runs the loop until `done` or two seconds have passed; false then.
template <typename Done>
bool RunUntil(Win32Loop& loop, Done done) {
  bool late = false;
  loop.post(Millis(2000), [&late] { late = true; });
  while (!done() && !late) loop.waitForEvents();
  return done();
}

TEST(Win32Loop, CallsAWatchedHandlesCallbackOnItsOwnThreadEachTimeTheHandleIsSignalled) {
  Win32Loop loop;
  Event event;
  int calls = 0;
  DWORD thread = 0;
  loop.watch(event.get(), [&] {
    ResetEvent(event.get());
    thread = GetCurrentThreadId();
    ++calls;
  });
  event.signalFromAnotherThread();
  ASSERT_TRUE(RunUntil(loop, [&] { return calls == 1; }));
  EXPECT_EQ(thread, GetCurrentThreadId());
  event.signalFromAnotherThread();
  ASSERT_TRUE(RunUntil(loop, [&] { return calls == 2; }));
  loop.unwatch(event.get());
}

TEST(Win32Loop, AWaitInsideTheCallbackGetsTheHandlesNextSignal) {
  // A reply awaited inside the handler of the bytes before it.
  Win32Loop loop;
  Event event;
  int calls = 0;
  bool nestedGotIt = false;
  loop.watch(event.get(), [&] {
    ResetEvent(event.get());
    if (++calls == 1) {
      event.signalFromAnotherThread();
      nestedGotIt = RunUntil(loop, [&] { return calls == 2; });
    }
  });
  event.signalFromAnotherThread();
  ASSERT_TRUE(RunUntil(loop, [&] { return calls >= 1; }));
  EXPECT_TRUE(nestedGotIt);
  loop.unwatch(event.get());
}

TEST(Win32Loop, AWatchedHandleIsServedByAModalLoopOfTheSystemToo) {
  // As inside a message box: only GetMessage and DispatchMessage, none of this loop's own waits.
  Win32Loop loop;
  Event event;
  int calls = 0;
  loop.watch(event.get(), [&] {
    ResetEvent(event.get());
    ++calls;
  });
  event.signalFromAnotherThread();
  const UINT_PTR limit = SetTimer(nullptr, 0, 2000, nullptr);
  MSG msg;
  while (calls == 0 && GetMessageW(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_TIMER && msg.wParam == limit) break;
    DispatchMessageW(&msg);
  }
  KillTimer(nullptr, limit);
  EXPECT_EQ(calls, 1);
  loop.unwatch(event.get());
}

TEST(Win32Loop, AHandleNoLongerWatchedCallsNothingEvenWhenSignalledJustBefore) {
  Win32Loop loop;
  Event event;
  int calls = 0;
  loop.watch(event.get(), [&] { ++calls; });
  event.signalFromAnotherThread();
  loop.unwatch(event.get());
  bool later = false;
  loop.post(Millis(200), [&later] { later = true; });
  while (!later) loop.waitForEvents();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace kx5::win32
