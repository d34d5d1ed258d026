/*
 * Runs one child process from start to reaping and returns its output, exit code and times. The
 * helpers build the environment and the pointer arrays that posix_spawn needs; RunChild then polls
 * two pipes and a descriptor for the child's exit until the child ends, both pipes end or the time
 * is up. The order matters: the parent gives up its write ends straight after the start, or the
 * pipes could never report their end, and wait4 comes last because it delivers both status and CPU
 * time.
 */
#include "ChildRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace kx5::cliprog {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The error number is a parameter because errno may have changed by the time of the call, and
// posix_spawn returns its error instead of setting errno.
[[noreturn]] void Throw(const std::string& step, int error) {
  throw std::runtime_error("cannot " + step + ": " + std::strerror(error));
}

// An entry without "=" is returned whole, since substr takes a length of npos as the rest of the
// string.
std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> set{"QT_QPA_PLATFORM=offscreen", "LC_ALL=C.UTF-8"};
  set.insert(set.end(), extra.begin(), extra.end());
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = NameOf(entry);
    // A password from the caller's shell would change what the tests log in with.
    bool replaced = name == "KX5_PASSWORD";
    // An inherited variable that is also set here is dropped, so the child does not find the old
    // value ahead of the new one.
    for (const auto& s : set) replaced = replaced || NameOf(s) == name;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), set.begin(), set.end());
  return env;
}

// The pointers lead into the strings' own buffers, so the vector must outlive them and stay
// unchanged until the spawn. The null at the end is how the child's argv and envp are terminated.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

// The program is started by its path, without a search through PATH. A failure to start closes the
// pipes and throws, while a child that did start is waited for, even after a timeout.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::seconds limit, const std::vector<std::string>& extraEnvironment,
                     long long fileSizeLimit) {
  int out[2], err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 below
  // lose that flag and survive as its stdout and stderr.
  if (pipe2(out, O_CLOEXEC) != 0) Throw("create a pipe", errno);
  if (pipe2(err, O_CLOEXEC) != 0) {
    // Saved first, because close may overwrite errno.
    const int error = errno;
    close(out[0]);
    close(out[1]);
    Throw("create a pipe", error);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = ChildEnvironment(extraEnvironment);
  const auto argv = Pointers(argStrings);
  const auto envp = Pointers(envStrings);

  ChildResult result;
  const auto start = SteadyClock::now();
  pid_t pid = -1;
  // The child inherits the limit at its start; this process has it only meanwhile.
  rlimit ownLimit{};
  // A negative limit means none, while 0 is a real limit that lets no file grow.
  const bool limited = fileSizeLimit >= 0 && getrlimit(RLIMIT_FSIZE, &ownLimit) == 0;
  if (limited) {
    rlimit childLimit = ownLimit;
    childLimit.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
    // A soft limit above the hard one would be rejected by setrlimit, so it is cut down to the
    // hard one.
    if (ownLimit.rlim_max != RLIM_INFINITY && childLimit.rlim_cur > ownLimit.rlim_max)
      childLimit.rlim_cur = ownLimit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &childLimit);
  }
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  if (limited) setrlimit(RLIMIT_FSIZE, &ownLimit);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    Throw("start " + program, rc);
  }

  // Both pipes are drained together, so a child that writes much to one never blocks. The
  // output ends when the child does: a program it started may hold the pipes open for longer
  // (wine's own processes, which live on after the program under wine).
  const auto deadline = start + limit;
  // pidfd_open: glibc 2.36 declares it without C linkage.
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {exited, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  // Returns true when another read may follow. At the end of the pipe, on an error or when a
  // non-blocking pipe is empty, it closes the descriptor and stores -1, which makes poll skip it
  // and prevents a second close.
  const auto drain = [&](int i) {
    char buffer[4096];
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    if (n > 0) {
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) return true;
    close(fds[i].fd);
    fds[i].fd = -1;
    return false;
  };
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and is not taken for an expired
    // limit.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    const int ready = poll(fds, 3, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (fds[2].fd >= 0 && fds[2].revents) {
      // The child has ended: take what its pipes hold now, without waiting for their end.
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0) continue;
        // Another process may still hold the write end, and a blocking read would then wait for
        // it; without blocking, an empty pipe ends the inner loop.
        fcntl(fds[i].fd, F_SETFL, fcntl(fds[i].fd, F_GETFL) | O_NONBLOCK);
        while (drain(i)) {
        }
      }
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd >= 0 && fds[i].revents) drain(i);
    }
  }
  for (const auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }

  int status = 0;
  rusage usage{};
  // Waiting for this pid yields the usage of this child alone, not a sum over earlier ones.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.wall = SteadyClock::now() - start;
  result.cpu = std::chrono::duration<double>(Seconds(usage.ru_utime) + Seconds(usage.ru_stime));
  // A child killed at the limit by SIGKILL, signal 9, reports 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace kx5::cliprog
