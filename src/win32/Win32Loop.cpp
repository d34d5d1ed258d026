#include "win32/Win32Loop.h"

#include <algorithm>

namespace kx5::win32 {

namespace {

constexpr UINT_PTR kTimerId = 1;
// From the thread pool: the watch of this number (lParam) found its handle signalled.
constexpr UINT kReadyMessage = WM_APP + 1;

class LoopTimer : public Timer {
 public:
  LoopTimer(Win32Loop& loop, std::shared_ptr<Win32Loop::Entry> entry, std::function<void()> rearm)
      : loop_(loop), entry_(std::move(entry)), rearm_(std::move(rearm)) {}
  ~LoopTimer() override {
    entry_->active = false;
    entry_->callback = nullptr;
  }
  void setEnabled(bool enabled) override {
    if (enabled == entry_->active) return;
    entry_->active = enabled;
    entry_->due = loop_.now() + entry_->period;
    rearm_();
  }
  bool isEnabled() const override { return entry_->active; }

 private:
  Win32Loop& loop_;
  std::shared_ptr<Win32Loop::Entry> entry_;
  std::function<void()> rearm_;
};

}  // namespace

Win32Loop::Win32Loop() {
  QueryPerformanceFrequency(&frequency_);
  QueryPerformanceCounter(&start_);
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"Kx5LoopWindow";
  RegisterClassW(&wc);
  hwnd_ =
      CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

struct Win32Loop::Watch {
  HWND target = nullptr;
  std::uint64_t id = 0;
  WaitHandle handle = nullptr;
  std::function<void()> onReady;
  HANDLE wait = nullptr;  // the pool's wait, while one is registered
};

Win32Loop::~Win32Loop() {
  for (auto& [id, watch] : watches_) release(*watch);
  if (hwnd_) DestroyWindow(hwnd_);
}

void CALLBACK Win32Loop::Signalled(void* context, BOOLEAN) {
  const auto* watch = static_cast<const Watch*>(context);
  PostMessageW(watch->target, kReadyMessage, 0, static_cast<LPARAM>(watch->id));
}

void Win32Loop::arm(Watch& watch) {
  // Once only: the next wait starts after the callback has consumed what made the handle ready.
  if (!RegisterWaitForSingleObject(&watch.wait, watch.handle, Signalled, &watch, INFINITE,
                                   WT_EXECUTEONLYONCE | WT_EXECUTEINWAITTHREAD))
    watch.wait = nullptr;
}

void Win32Loop::release(Watch& watch) {
  // Waits for a callback of the pool that is running (it only posts), so that none outlives the watch.
  if (watch.wait) UnregisterWaitEx(watch.wait, INVALID_HANDLE_VALUE);
  watch.wait = nullptr;
}

void Win32Loop::watch(WaitHandle handle, std::function<void()> onReady) {
  unwatch(handle);
  auto w = std::make_shared<Watch>();
  w->target = hwnd_;
  w->id = nextWatch_++;
  w->handle = handle;
  w->onReady = std::move(onReady);
  watches_[w->id] = w;
  arm(*w);
}

void Win32Loop::unwatch(WaitHandle handle) {
  for (auto it = watches_.begin(); it != watches_.end(); ++it) {
    if (it->second->handle != handle) continue;
    release(*it->second);
    watches_.erase(it);
    return;
  }
}

void Win32Loop::ready(std::uint64_t id) {
  const auto it = watches_.find(id);
  if (it == watches_.end()) return;  // unwatched after the pool saw it
  const std::shared_ptr<Watch> watch = it->second;
  release(*watch);
  // Waited for again before the callback runs, which may wait for events itself (a reply
  // handled inside a read's bytes): the callback consumes the handle's state first, so the
  // pool's next message finds the handle unsignalled, and that message only waits again.
  const bool signalled = WaitForSingleObject(watch->handle, 0) == WAIT_OBJECT_0;
  arm(*watch);
  if (!signalled) return;
  const std::function<void()> call = watch->onReady;
  call();
}

Millis Win32Loop::now() const {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return Millis((t.QuadPart - start_.QuadPart) * 1000 / frequency_.QuadPart);
}

LRESULT CALLBACK Win32Loop::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kTimerId) {
    auto* loop = reinterpret_cast<Win32Loop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (loop) {
      KillTimer(hwnd, kTimerId);
      loop->runDue();
      loop->rearm();
    }
    return 0;
  }
  if (msg == kReadyMessage) {
    if (auto* loop = reinterpret_cast<Win32Loop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)))
      loop->ready(static_cast<std::uint64_t>(lp));
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void Win32Loop::post(Millis delay, std::function<void()> callback) {
  auto entry = std::make_shared<Entry>();
  entry->due = now() + std::max(Millis(0), delay);
  entry->callback = std::move(callback);
  entries_.push_back(std::move(entry));
  rearm();
}

std::unique_ptr<Timer> Win32Loop::createTimer(Millis period, std::function<void()> callback) {
  auto entry = std::make_shared<Entry>();
  entry->period = std::max(Millis(1), period);
  entry->callback = std::move(callback);
  entry->active = false;
  entries_.push_back(entry);
  return std::make_unique<LoopTimer>(*this, std::move(entry), [this] { rearm(); });
}

bool Win32Loop::runDue() {
  bool ran = false;
  // A callback may schedule, cancel or wait (and so run this again): work on a copy,
  // and look at each entry's state just before its call.
  const Millis t = now();
  std::vector<std::shared_ptr<Entry>> due;
  for (const auto& e : entries_)
    if (e->active && e->callback && e->due <= t) due.push_back(e);
  std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a->due < b->due; });
  for (const auto& e : due) {
    if (!e->active || !e->callback || e->due > t) continue;
    if (e->period.count() > 0) {
      // The next tick is counted from this one; ticks missed while the thread was held up are not made up.
      e->due = std::max(e->due + e->period, t + Millis(1));
    } else {
      e->active = false;
    }
    std::function<void()> call = e->callback;
    if (e->period.count() == 0) e->callback = nullptr;
    call();
    ran = true;
  }
  // Done posts and deleted timers (they let go of their callback).
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->callback; }),
                 entries_.end());
  return ran;
}

void Win32Loop::rearm() {
  Millis next = Millis::max();
  for (const auto& e : entries_)
    if (e->active && e->callback) next = std::min(next, e->due);
  if (next == Millis::max()) {
    KillTimer(hwnd_, kTimerId);
    return;
  }
  const long long wait = std::max<long long>(USER_TIMER_MINIMUM, (next - now()).count());
  SetTimer(hwnd_, kTimerId, static_cast<UINT>(std::min<long long>(wait, 0x7FFFFFFF)), nullptr);
}

bool Win32Loop::pumpMessages() {
  bool any = false;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    any = true;
    if (msg.message == WM_QUIT) {
      quit_ = true;
      exitCode_ = static_cast<int>(msg.wParam);
      break;
    }
    if (preTranslate && preTranslate(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return any;
}

void Win32Loop::processPendingEvents() {
  pumpMessages();
  runDue();
  rearm();
}

void Win32Loop::waitForEvents() {
  if (quit_) return;
  if (runDue() | pumpMessages()) {
    rearm();
    return;
  }
  Millis next = Millis::max();
  for (const auto& e : entries_)
    if (e->active && e->callback) next = std::min(next, e->due);
  const DWORD timeout =
      next == Millis::max() ? INFINITE : static_cast<DWORD>(std::max<long long>(0, (next - now()).count()));
  MsgWaitForMultipleObjectsEx(0, nullptr, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  pumpMessages();
  runDue();
  rearm();
}

void Win32Loop::sleep(Millis duration) { Sleep(static_cast<DWORD>(duration.count())); }

int Win32Loop::run() {
  while (!quit_) waitForEvents();
  return exitCode_;
}

void Win32Loop::quit(int code) {
  quit_ = true;
  exitCode_ = code;
  PostQuitMessage(code);
}

}  // namespace kx5::win32
