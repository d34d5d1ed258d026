/*
 * Runs queued callbacks in order of due time, and of posting where due times are equal, on a clock
 * that the loop moves itself. Posted callbacks and timer ticks share one queue, which runOneDue()
 * empties entry by entry, while the waiting and running methods first move the clock to the next
 * due time. A timer is a chain of single entries, each of which queues the next.
 */
#include "support/VirtualLoop.h"

#include <stdexcept>

namespace kx5::test {

class VirtualTimer : public Timer {
 public:
  VirtualTimer(VirtualLoop& loop, Millis period, std::function<void()> callback)
      : loop_(loop), period_(period), callback_(std::move(callback)), alive_(std::make_shared<bool>(true)) {}
  ~VirtualTimer() override {
    *alive_ = false;
    // Takes the pending tick out of the queue, so no entry is left pointing at the destroyed
    // timer.
    setEnabled(false);
  }

  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (enabled)
      arm(loop_.now() + period_);
    else
      loop_.cancel(seq_, due_);
  }
  bool isEnabled() const override { return enabled_; }

 private:
  void arm(Millis at) {
    due_ = at;
    auto alive = alive_;
    seq_ = loop_.schedule(at, [this, alive] {
      if (!*alive || !enabled_) return;
      // The next tick is armed before this one runs, so a wait inside the
      // callback is counted down by the ticks that follow.
      arm(due_ + period_);
      // If the callback disables the timer, seq_ and due_ already name the next tick, so that is
      // the one cancelled.
      callback_();
    });
  }

  VirtualLoop& loop_;
  Millis period_;
  std::function<void()> callback_;
  std::shared_ptr<bool> alive_;
  bool enabled_ = false;
  Millis due_{0};
  std::uint64_t seq_ = 0;
};

std::uint64_t VirtualLoop::schedule(Millis at, std::function<void()> callback) {
  const auto seq = nextSeq_++;
  queue_.emplace(Key{at, seq}, std::move(callback));
  return seq;
}

void VirtualLoop::post(Millis delay, std::function<void()> callback) {
  schedule(now_ + delay, std::move(callback));
}

std::unique_ptr<Timer> VirtualLoop::createTimer(Millis period, std::function<void()> callback) {
  return std::make_unique<VirtualTimer>(*this, period, std::move(callback));
}

bool VirtualLoop::runOneDue() {
  if (auto it = queue_.begin(); it != queue_.end() && it->first.first <= now_) {
    // The entry leaves the queue before it runs, because the callback may post, cancel or run the
    // loop again.
    auto callback = std::move(it->second);
    queue_.erase(it);
    ++handled_;
    callback();
    return true;
  }
  return false;
}

void VirtualLoop::processPendingEvents() {
  // Like a window toolkit's "process messages": runs until nothing due is left,
  // including what the handled events posted for now.
  while (runOneDue()) {
  }
}

void VirtualLoop::waitForEvents() {
  if (queue_.empty()) throw std::logic_error("virtual loop: waiting with nothing scheduled");
  const auto next = queue_.begin()->first.first;
  // sleep() can carry the clock past due events, and the clock must not go back to them.
  if (next > now_) now_ = next;
  processPendingEvents();
}

void VirtualLoop::runFor(Millis duration) {
  // From 0 with a duration of 100 and events at 40 and 130, the clock stops at 40, then at 100,
  // and 130 stays queued.
  const auto end = now_ + duration;
  while (!queue_.empty() && queue_.begin()->first.first <= end) {
    if (queue_.begin()->first.first > now_) now_ = queue_.begin()->first.first;
    processPendingEvents();
  }
  if (now_ < end) now_ = end;
}

bool VirtualLoop::runUntil(const std::function<bool()>& done, Millis limit) {
  const auto end = now_ + limit;
  while (!done()) {
    if (queue_.empty() || queue_.begin()->first.first > end) {
      if (now_ < end) now_ = end;
      // Asked again after the clock has moved, as the condition may depend on the time.
      return done();
    }
    if (queue_.begin()->first.first > now_) now_ = queue_.begin()->first.first;
    processPendingEvents();
  }
  return true;
}

}  // namespace kx5::test
