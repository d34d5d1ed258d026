#pragma once
// The program's event loop on Windows: the thread's message queue, with the
// core's timers and posted calls kept in one schedule. A single SetTimer on a
// message-only window stands for the earliest of them, so they run inside any
// modal loop too (a message box, a file dialog), as window messages do; a wait
// sleeps in MsgWaitForMultipleObjectsEx until a message comes or the schedule
// falls due. Nothing spins.
// A watched handle (a serial port's read) is waited for by the system's thread
// pool, which posts a message when it is signalled: the handle's callback then
// runs on this thread, from this loop or any modal one.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/WatchingLoop.h"

namespace kx5::win32 {

class Win32Loop : public WatchingLoop {
 public:
  Win32Loop();
  ~Win32Loop() override;

  Millis now() const override;
  void processPendingEvents() override;
  void waitForEvents() override;
  void sleep(Millis duration) override;
  void post(Millis delay, std::function<void()> callback) override;
  std::unique_ptr<Timer> createTimer(Millis period, std::function<void()> callback) override;
  void watch(WaitHandle handle, std::function<void()> onReady) override;
  void unwatch(WaitHandle handle) override;

  // Runs until quit() (or WM_QUIT); returns the exit code.
  int run();
  void quit(int code = 0);
  bool quitting() const { return quit_; }
  // A message the loop hands to this filter first (keyboard use of a window); true: handled.
  std::function<bool(MSG&)> preTranslate;

  struct Entry {
    Millis due{0};
    Millis period{0};  // 0: once
    std::function<void()> callback;
    bool active = true;
  };

 private:
  // Handles the queue's messages; true when there was any.
  bool pumpMessages();
  // Runs what is due; true when anything ran.
  bool runDue();
  void rearm();
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  struct Watch;
  static void CALLBACK Signalled(void* context, BOOLEAN timedOut);
  // The thread pool waits once more for the watch's handle.
  void arm(Watch& watch);
  void ready(std::uint64_t id);
  void release(Watch& watch);

  HWND hwnd_ = nullptr;
  LARGE_INTEGER frequency_{}, start_{};
  std::vector<std::shared_ptr<Entry>> entries_;
  // By their number, which the pool's message carries: a message for a watch ended since finds none.
  std::map<std::uint64_t, std::shared_ptr<Watch>> watches_;
  std::uint64_t nextWatch_ = 1;
  bool quit_ = false;
  int exitCode_ = 0;
};

}  // namespace kx5::win32
