#pragma once
// The far side of kx5-sim for the tests and the benchmark: starts the program
// as a child process and talks to it through its terminal like the tool does.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Bytes.h"
#include "platform/EventLoop.h"

namespace kx5::simapp {

class SimProcess {
 public:
  // Starts `program` with `args`; its standard input stays open until stop(),
  // so `--until-stdin-closes` ends it even if the caller dies. Throws std::runtime_error.
  SimProcess(const std::string& program, const std::vector<std::string>& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  // The first line of the program's output (the terminal's path); empty if the
  // program ended or said nothing within `timeout`.
  std::string firstLine(Millis timeout);
  // Sends `signal` (0: closes standard input instead) and waits for the end;
  // returns the exit status, or 128 + the signal that killed it.
  int stop(int signal);
  // Everything the program wrote to its error output, once it has ended.
  const std::string& errorOutput() const { return errors_; }

 private:
  pid_t pid_ = -1;
  int stdin_ = -1;
  int stdout_ = -1;
  int stderr_ = -1;
  std::string errors_;
};

// The slave end of the terminal, opened raw at 4800 baud as a serial port would be.
class SerialClient {
 public:
  explicit SerialClient(const std::string& path);  // throws std::runtime_error
  ~SerialClient();
  SerialClient(const SerialClient&) = delete;
  SerialClient& operator=(const SerialClient&) = delete;

  void write(const Bytes& bytes);
  // Collects bytes until a whole reply frame has arrived (bytes before its "n"
  // are dropped), or until `timeout`; the frame with its checksum, or nothing.
  std::optional<Bytes> readFrame(Millis timeout);
  // Everything that arrives within `duration`.
  Bytes readFor(Millis duration);

 private:
  int fd_ = -1;
  Bytes pending_;
};

}  // namespace kx5::simapp
