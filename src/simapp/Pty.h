#pragma once
// The device end of a pseudo-terminal: the simulator holds the master, the
// program under test opens the slave path as its serial port. The slave is set
// raw (no echo, no line editing, 8 bits) and kept open here as well, so that a
// client closing its end does not hang up the master and make poll spin.
#include <string>

#include "platform/Bytes.h"

namespace kx5::simapp {

class Pty {
 public:
  // Throws std::runtime_error with the failing step and errno text.
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int masterFd() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }

  // What the client has written and is waiting; empty when nothing is.
  Bytes readAvailable();
  // Writes everything it can. Bytes nobody reads are lost once the terminal's
  // buffer is full, as on a real line; returns how many were written.
  std::size_t write(const Bytes& bytes);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace kx5::simapp
