#include "simapp/PosixLoop.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace kx5::simapp {

namespace {

// A far timer is waited for in steps; waking early only polls again.
constexpr long long kLongestPollMs = 60'000;

void SetFlags(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

class PosixTimer : public Timer {
 public:
  PosixTimer(PosixLoop& loop, Millis period, std::function<void()> callback)
      : loop_(loop), period_(period), callback_(std::move(callback)), alive_(std::make_shared<bool>(true)) {}
  ~PosixTimer() override { *alive_ = false; }

  void setEnabled(bool enabled) override {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    ++generation_;  // ticks already queued for the old setting do nothing
    if (enabled) arm(PosixLoop::Clock::now() + period_);
  }
  bool isEnabled() const override { return enabled_; }

 private:
  void arm(PosixLoop::Clock::time_point due) {
    auto alive = alive_;
    const auto generation = generation_;
    loop_.schedule(due, [this, alive, generation, due] {
      if (!*alive || generation != generation_) return;
      // The next tick is armed before this one runs, so a wait inside the
      // callback is counted down by the ticks that follow. Ticks missed while
      // the program was busy are dropped rather than delivered in a burst.
      const auto now = PosixLoop::Clock::now();
      arm(due + period_ > now ? due + period_ : now + period_);
      callback_();
    });
  }

  PosixLoop& loop_;
  Millis period_;
  std::function<void()> callback_;
  std::shared_ptr<bool> alive_;
  bool enabled_ = false;
  std::uint64_t generation_ = 0;
};

PosixLoop::PosixLoop() : start_(Clock::now()) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
  SetFlags(wakeRead_);
  SetFlags(wakeWrite_);
}

PosixLoop::~PosixLoop() {
  close(wakeRead_);
  close(wakeWrite_);
}

Millis PosixLoop::now() const { return std::chrono::duration_cast<Millis>(Clock::now() - start_); }

void PosixLoop::sleep(Millis duration) { std::this_thread::sleep_for(duration); }

void PosixLoop::schedule(Clock::time_point due, std::function<void()> callback) {
  timers_.push(Entry{due, nextSeq_++, std::move(callback)});
}

void PosixLoop::post(Millis delay, std::function<void()> callback) {
  schedule(Clock::now() + delay, std::move(callback));
}

void PosixLoop::postPrecise(std::chrono::nanoseconds delay, std::function<void()> callback) {
  schedule(Clock::now() + delay, std::move(callback));
}

std::unique_ptr<Timer> PosixLoop::createTimer(Millis period, std::function<void()> callback) {
  return std::make_unique<PosixTimer>(*this, period, std::move(callback));
}

void PosixLoop::watch(int fd, std::function<void()> onReady) {
  watched_[fd] = std::make_shared<std::function<void()>>(std::move(onReady));
}

void PosixLoop::unwatch(int fd) { watched_.erase(fd); }

void PosixLoop::wake() {
  const char byte = 1;
  // A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const auto written = write(wakeWrite_, &byte, 1);
}

bool PosixLoop::runDueTimers() {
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

bool PosixLoop::pollOnce(std::optional<std::chrono::nanoseconds> timeout) {
  std::vector<pollfd> fds;
  fds.push_back({wakeRead_, POLLIN, 0});
  for (const auto& [fd, callback] : watched_) fds.push_back({fd, POLLIN, 0});
  timespec wait{};
  if (timeout) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(*timeout);
    wait.tv_sec = static_cast<time_t>(seconds.count());
    wait.tv_nsec = static_cast<long>((*timeout - seconds).count());
  }
  const int ready = ppoll(fds.data(), fds.size(), timeout ? &wait : nullptr, nullptr);
  if (ready < 0) {
    if (errno == EINTR) return true;  // a signal: let the caller look at its flags
    throw std::runtime_error(std::string("poll failed: ") + std::strerror(errno));
  }
  if (ready == 0) return false;
  if (fds[0].revents) {
    char drain[64];
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
  }
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    if (fds[i].revents & POLLNVAL) {
      watched_.erase(fds[i].fd);  // closed behind our back: polling it again would spin
      continue;
    }
    const auto it = watched_.find(fds[i].fd);
    if (it == watched_.end()) continue;  // unwatched by an earlier callback of this round
    const auto callback = it->second;    // stays alive even if the callback unwatches itself
    ++handled_;
    (*callback)();
  }
  return true;
}

void PosixLoop::processPendingEvents() {
  pollOnce(std::chrono::nanoseconds::zero());
  while (runDueTimers()) {
  }
}

void PosixLoop::waitForEvents() {
  if (runDueTimers()) {
    pollOnce(std::chrono::nanoseconds::zero());
    return;
  }
  std::optional<std::chrono::nanoseconds> timeout;
  if (!timers_.empty()) {
    // To the nanosecond: a wait rounded up to whole milliseconds would make a
    // paced line late by up to a millisecond at every byte it passes on.
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(timers_.top().due - Clock::now());
    timeout = std::clamp(left, std::chrono::nanoseconds::zero(),
                         std::chrono::nanoseconds(std::chrono::milliseconds(kLongestPollMs)));
  }
  pollOnce(timeout);
  runDueTimers();
}

}  // namespace kx5::simapp
