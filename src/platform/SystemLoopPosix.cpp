// The system loop's waits on POSIX: ppoll(2) on the watched descriptors and on a self-pipe.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/SystemLoop.h"

namespace kx5 {

namespace {

void SetFlags(int fd) {
  fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

}  // namespace

struct SystemLoop::System {
  int wakeRead = -1;
  int wakeWrite = -1;
};

SystemLoop::SystemLoop() : start_(Clock::now()), system_(std::make_unique<System>()) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  system_->wakeRead = fds[0];
  system_->wakeWrite = fds[1];
  SetFlags(fds[0]);
  SetFlags(fds[1]);
}

SystemLoop::~SystemLoop() {
  close(system_->wakeRead);
  close(system_->wakeWrite);
}

void SystemLoop::wake() {
  const char byte = 1;
  // Async-signal-safe. A full pipe already holds a wake-up, so a failed write loses nothing.
  [[maybe_unused]] const auto written = write(system_->wakeWrite, &byte, 1);
}

bool SystemLoop::pollOnce(std::optional<std::chrono::nanoseconds> timeout) {
  std::vector<pollfd> fds;
  fds.push_back({system_->wakeRead, POLLIN, 0});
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
    while (read(system_->wakeRead, drain, sizeof drain) > 0) {
    }
  }
  for (std::size_t i = 1; i < fds.size(); ++i) {
    if (!fds[i].revents) continue;
    if (fds[i].revents & POLLNVAL) {
      watched_.erase(fds[i].fd);  // closed behind our back: polling it again would spin
      continue;
    }
    runReady(fds[i].fd);
  }
  return true;
}

}  // namespace kx5
