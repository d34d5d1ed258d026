/*
 * Runs a program as a child process with its three standard streams on pipes, and drives a
 * terminal as a raw serial client. Timed reads go through ReadBefore, which polls against a fixed
 * deadline, so a call made of many reads shares a single time limit. SimProcess is used in order:
 * construct, read the first line, then stop, which collects the error output and the exit status.
 * SerialClient keeps bytes left over from one frame in pending_ for the next read.
 */
#include "simapp/SimClient.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

#include "link/Frame.h"

extern char** environ;

namespace kx5::simapp {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr Millis kStopGrace{5000};

[[noreturn]] void Throw(const std::string& step) {
  throw std::runtime_error("cannot " + step + ": " + std::strerror(errno));
}

void MakePipe(int fds[2]) {
  if (pipe(fds) != 0) Throw("create a pipe");
  fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  fcntl(fds[1], F_SETFD, FD_CLOEXEC);
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Milliseconds left until `deadline`, for poll.
int LeftMs(SteadyClock::time_point deadline) {
  // Rounded up: with 0.4 ms left, poll gets 1 rather than 0 and does not give up early. A passed
  // deadline gives 0, because a negative timeout would make poll wait forever.
  const auto left = std::chrono::ceil<Millis>(deadline - SteadyClock::now()).count();
  return static_cast<int>(std::max<decltype(left)>(left, 0));
}

// Waits up to `deadline` for `fd` to be readable and reads once; -1 on time-out.
ssize_t ReadBefore(int fd, void* buffer, std::size_t size, SteadyClock::time_point deadline) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, LeftMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    const ssize_t n = read(fd, buffer, size);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return n;
  }
}

}  // namespace

SimProcess::SimProcess(const std::string& program, const std::vector<std::string>& args) {
  int in[2], out[2], err[2];
  MakePipe(in);
  MakePipe(out);
  MakePipe(err);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies made by dup2 do not carry close-on-exec, so the child keeps them while the original
  // pipe ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop the child's ends, or its reads of stdout and stderr would never see the
  // end when the child exits.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  stdin_ = in[1];
  stdout_ = out[0];
  stderr_ = err[0];
  if (rc != 0) {
    pid_ = -1;
    CloseFd(stdin_);
    CloseFd(stdout_);
    CloseFd(stderr_);
    // posix_spawn returns its error code instead of setting errno, which Throw reads.
    errno = rc;
    Throw("start " + program);
  }
}

SimProcess::~SimProcess() {
  if (pid_ > 0) stop(SIGKILL);
  CloseFd(stdout_);
}

std::string SimProcess::firstLine(Millis timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  std::string line;
  char c = 0;
  // One byte at a time, so that nothing after the newline is taken from the pipe.
  while (ReadBefore(stdout_, &c, 1, deadline) == 1) {
    if (c == '\n') return line;
    line += c;
  }
  return {};
}

int SimProcess::stop(int signal) {
  if (pid_ <= 0) return -1;
  if (signal == 0)
    CloseFd(stdin_);
  else
    kill(pid_, signal);
  // The error output ends when the program does; a program that hangs is killed.
  const auto deadline = SteadyClock::now() + kStopGrace;
  char buffer[512];
  for (;;) {
    const ssize_t n = ReadBefore(stderr_, buffer, sizeof buffer, deadline);
    if (n > 0) {
      errors_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // Time-out or read error: after the kill the waitpid below can finish. An n of 0 means the
    // error output closed, so no kill is sent.
    if (n < 0) kill(pid_, SIGKILL);
    break;
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  // Marks the child as reaped, so a later stop() returns -1 and the destructor does not signal a
  // reused pid.
  pid_ = -1;
  CloseFd(stdin_);
  CloseFd(stderr_);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

SerialClient::SerialClient(const std::string& path) {
  fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) Throw("open " + path);
  termios settings{};
  if (tcgetattr(fd_, &settings) != 0) {
    close(fd_);
    Throw("read the settings of " + path);
  }
  cfmakeraw(&settings);
  cfsetispeed(&settings, B4800);
  cfsetospeed(&settings, B4800);
  settings.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  settings.c_cflag |= CLOCAL | CREAD;
  if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
    close(fd_);
    Throw("set " + path + " raw");
  }
  tcflush(fd_, TCIOFLUSH);
}

SerialClient::~SerialClient() { close(fd_); }

void SerialClient::write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
      Throw("write to the terminal");
    } else {
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, -1);
    }
  }
}

std::optional<Bytes> SerialClient::readFrame(Millis timeout) {
  const auto deadline = SteadyClock::now() + timeout;
  for (;;) {
    pending_.erase(pending_.begin(), std::find(pending_.begin(), pending_.end(), kReplyStart));
    // Byte 2 holds the count of bytes beyond the fixed four: with a 2 there, the frame is complete
    // at 6 bytes. Anything after it stays pending.
    if (pending_.size() >= 3 && pending_.size() >= pending_[2] + 4u) {
      const auto end = pending_.begin() + pending_[2] + 4;
      Bytes frame(pending_.begin(), end);
      pending_.erase(pending_.begin(), end);
      return frame;
    }
    std::uint8_t buffer[256];
    const ssize_t n = ReadBefore(fd_, buffer, sizeof buffer, deadline);
    if (n <= 0) return std::nullopt;
    pending_.insert(pending_.end(), buffer, buffer + n);
  }
}

Bytes SerialClient::readFor(Millis duration) {
  const auto deadline = SteadyClock::now() + duration;
  Bytes out;
  // Starts with the bytes a readFrame left over, and leaves pending_ empty.
  std::swap(out, pending_);
  std::uint8_t buffer[256];
  for (ssize_t n; (n = ReadBefore(fd_, buffer, sizeof buffer, deadline)) > 0;)
    out.insert(out.end(), buffer, buffer + n);
  return out;
}

}  // namespace kx5::simapp
