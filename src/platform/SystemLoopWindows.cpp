// The system loop's waits on Windows: WaitForMultipleObjectsEx on the watched
// event handles (overlapped reads signal them) and on an event of its own for wake().
#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/SystemLoop.h"

namespace kx5 {

struct SystemLoop::System {
  HANDLE wakeEvent = nullptr;
};

SystemLoop::SystemLoop() : start_(Clock::now()), system_(std::make_unique<System>()) {
  // Auto-reset: one wait returns for each wake-up.
  system_->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!system_->wakeEvent)
    throw std::runtime_error("cannot create an event: system error " + std::to_string(GetLastError()));
}

SystemLoop::~SystemLoop() { CloseHandle(system_->wakeEvent); }

void SystemLoop::wake() { SetEvent(system_->wakeEvent); }

bool SystemLoop::pollOnce(std::optional<std::chrono::nanoseconds> timeout) {
  std::vector<HANDLE> handles{system_->wakeEvent};
  for (const auto& [handle, callback] : watched_) {
    if (handles.size() == MAXIMUM_WAIT_OBJECTS) break;
    handles.push_back(static_cast<HANDLE>(handle));
  }
  // Whole milliseconds, rounded up: a wait that ends before its timer is due would only wait again.
  DWORD wait = INFINITE;
  if (timeout) {
    const auto millis = std::chrono::ceil<std::chrono::milliseconds>(*timeout).count();
    wait = static_cast<DWORD>(std::min<long long>(millis, INFINITE - 1));
  }
  const DWORD result =
      WaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), FALSE, wait, FALSE);
  if (result == WAIT_TIMEOUT) return false;
  if (result == WAIT_FAILED)
    throw std::runtime_error("waiting failed: system error " + std::to_string(GetLastError()));
  if (result < WAIT_OBJECT_0 || result >= WAIT_OBJECT_0 + handles.size()) return true;
  // The wait names the first handle signalled; the others are looked at without waiting, so
  // that a busy first handle cannot starve those after it.
  for (std::size_t i = result - WAIT_OBJECT_0; i < handles.size(); ++i) {
    if (i == 0) continue;  // the wake event resets itself
    if (i != result - WAIT_OBJECT_0 && WaitForSingleObject(handles[i], 0) != WAIT_OBJECT_0) continue;
    runReady(handles[i]);
  }
  return true;
}

}  // namespace kx5
