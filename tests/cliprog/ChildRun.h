#pragma once
// Runs a program to its end as a child process, with its output captured and
// its time measured, for the end-to-end tests and the benchmark of kx5ctl.
#include <chrono>
#include <string>
#include <vector>

namespace kx5::cliprog {

struct ChildResult {
  int exitCode = -1;  // the exit status, or 128 + the signal that ended it
  std::string out, err;
  std::chrono::duration<double> wall{};
  std::chrono::duration<double> cpu{};  // user + system time of the child
  bool timedOut = false;                // killed after the limit
};

// Starts `program` with `args` and standard input from /dev/null. The child gets
// this process's environment without KX5_PASSWORD, with no display
// (QT_QPA_PLATFORM=offscreen), UTF-8 texts, and `extraEnvironment` ("NAME=value")
// on top. A child still running after `limit` is killed. A `fileSizeLimit` of 0
// or more bytes becomes the child's RLIMIT_FSIZE. Throws std::runtime_error.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     std::chrono::seconds limit, const std::vector<std::string>& extraEnvironment = {},
                     long long fileSizeLimit = -1);

}  // namespace kx5::cliprog
