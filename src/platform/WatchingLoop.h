#pragma once
// An event loop that also watches the system's handles: what the system's serial
// port needs of a loop. The loop of the programs without a window (SystemLoop) and
// the Windows window's message loop (Win32Loop) both are one.
#include <functional>

#include "platform/EventLoop.h"

namespace kx5 {

// What the loop watches: a file descriptor on POSIX (ready when readable or hung
// up), an event handle on Windows (ready when signalled, as an overlapped read's).
#ifdef _WIN32
using WaitHandle = void*;
#else
using WaitHandle = int;
#endif

class WatchingLoop : public EventLoop {
 public:
  // Calls `onReady` on the loop whenever `handle` is ready. The callback must
  // consume what made it ready (read, reset, or unwatch), or the loop would call it again at once.
  virtual void watch(WaitHandle handle, std::function<void()> onReady) = 0;
  virtual void unwatch(WaitHandle handle) = 0;
};

}  // namespace kx5
