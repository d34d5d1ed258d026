#pragma once
// The test bench: a virtual clock, a virtual port and a simulated KX-5 on it.
#include "sim/Kx5Device.h"
#include "support/FakeHost.h"
#include "support/VirtualLoop.h"
#include "support/VirtualSerialPort.h"

namespace kx5::test {

struct Bench {
  VirtualLoop loop;
  VirtualSerialPort port{loop};
  FakeHost host{loop};
  sim::Kx5Device device{loop, [this](const Bytes& b) { port.deviceTransmit(b); }};
  Bench() { port.connect(&device); }
};

}  // namespace kx5::test
