#include "qt/SimulatedKx5.h"

#include "sim/SampleLog.h"

namespace kx5 {

SimulatedKx5::SimulatedKx5(EventLoop& loop) : device_(loop, [this](const Bytes& b) { pty_.write(b); }) {
  pty_.onReceive = [this](const Bytes& b) { device_.receive(b); };
  device_.logRecords = sim::SampleLog();  // something to download on a first try
}

}  // namespace kx5
