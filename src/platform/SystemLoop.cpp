// What the system loop does the same on every system: the timers and the rounds.
#include "platform/SystemLoop.h"

#include <algorithm>
#include <thread>

namespace kx5 {

namespace {

// A far timer is waited for in steps; waking early only polls again.
constexpr std::chrono::milliseconds kLongestWait{60'000};

}  // namespace

class SystemTimer : public Timer {
 public:
  SystemTimer(SystemLoop& loop, Millis period, std::function<void()> callback)
      : loop_(loop), period_(period), callback_(std::move(callback)), alive_(std::make_shared<bool>(true)) {}
  ~SystemTimer() override { *alive_ = false; }

  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ++generation_;  // ticks already queued for the old setting do nothing
    if (enabled) arm(SystemLoop::Clock::now() + period_);
  }
  bool isEnabled() const override { return enabled_; }

 private:
  void arm(SystemLoop::Clock::time_point due) {
    auto alive = alive_;
    const auto generation = generation_;
    loop_.schedule(due, [this, alive, generation, due] {
      if (!*alive || generation != generation_) return;
      // The next tick is armed before this one runs, so a wait inside the
      // callback is counted down by the ticks that follow. Each tick is due a
      // period after the one before, not after it ran, so the ticks do not
      // drift; ticks missed while the program was busy are dropped rather than
      // delivered in a burst.
      const auto now = SystemLoop::Clock::now();
      arm(due + period_ > now ? due + period_ : now + period_);
      callback_();
    });
  }

  SystemLoop& loop_;
  Millis period_;
  std::function<void()> callback_;
  std::shared_ptr<bool> alive_;
  bool enabled_ = false;
  std::uint64_t generation_ = 0;
};

Millis SystemLoop::now() const { return std::chrono::duration_cast<Millis>(Clock::now() - start_); }

void SystemLoop::sleep(Millis duration) { std::this_thread::sleep_for(duration); }

void SystemLoop::schedule(Clock::time_point due, std::function<void()> callback) {
  timers_.push(Entry{due, nextSeq_++, std::move(callback)});
}

void SystemLoop::post(Millis delay, std::function<void()> callback) {
  schedule(Clock::now() + delay, std::move(callback));
}

void SystemLoop::postPrecise(std::chrono::nanoseconds delay, std::function<void()> callback) {
  schedule(Clock::now() + delay, std::move(callback));
}

std::unique_ptr<Timer> SystemLoop::createTimer(Millis period, std::function<void()> callback) {
  return std::make_unique<SystemTimer>(*this, period, std::move(callback));
}

void SystemLoop::watch(WaitHandle handle, std::function<void()> onReady) {
  watched_[handle] = std::make_shared<std::function<void()>>(std::move(onReady));
}

void SystemLoop::unwatch(WaitHandle handle) { watched_.erase(handle); }

void SystemLoop::runReady(WaitHandle handle) {
  const auto it = watched_.find(handle);
  if (it == watched_.end()) return;      // unwatched by an earlier callback of this round
  const Callback callback = it->second;  // stays alive even if the callback unwatches itself
  ++handled_;
  (*callback)();
}

bool SystemLoop::runDueTimers() {
  // Only what was due when the round began, so that a callback posting more
  // work for "now" cannot keep this round going forever.
  const auto now = Clock::now();
  const auto seqLimit = nextSeq_;
  bool ran = false;
  while (!timers_.empty() && timers_.top().due <= now && timers_.top().seq < seqLimit) {
    auto callback = std::move(timers_.top().callback);
    timers_.pop();
    ++handled_;
    ran = true;
    callback();
  }
  return ran;
}

void SystemLoop::processPendingEvents() {
  pollOnce(std::chrono::nanoseconds::zero());
  while (runDueTimers()) {
  }
}

void SystemLoop::waitForEvents() {
  if (runDueTimers()) {
    pollOnce(std::chrono::nanoseconds::zero());
    return;
  }
  std::optional<std::chrono::nanoseconds> timeout;
  if (!timers_.empty()) {
    // To the nanosecond where the system can: a wait rounded up to whole
    // milliseconds would make a paced line late at every byte it passes on.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(timers_.top().due - Clock::now());
    timeout = std::clamp(left, std::chrono::nanoseconds::zero(), std::chrono::nanoseconds(kLongestWait));
  }
  pollOnce(timeout);
  runDueTimers();
}

}  // namespace kx5
