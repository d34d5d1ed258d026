#pragma once
// The simulated KX-5 served on the master side of a pseudo-terminal: the
// programs' --simulate.
#include <string>

#include "platform/EventLoop.h"
#include "qt/PseudoTerminal.h"
#include "sim/Kx5Device.h"

namespace kx5 {

class SimulatedKx5 {
 public:
  explicit SimulatedKx5(EventLoop& loop);
  const std::string& portPath() const { return pty_.portPath(); }
  sim::Kx5Device& device() { return device_; }
  PseudoTerminal& line() { return pty_; }

 private:
  PseudoTerminal pty_;
  sim::Kx5Device device_;
};

}  // namespace kx5
