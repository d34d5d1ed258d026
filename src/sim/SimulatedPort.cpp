/*
 * Presents one serial port that leads either to the built-in simulated device or to a borrowed
 * system port. Written bytes travel through toDevice_ to the device, and its replies come back
 * through toPc_ to onReceive. The flags simulatorOpen_ and otherOpen_ pick the path, and open()
 * closes first so that they are not both set. Data and failures of the borrowed port are forwarded
 * while this object lives.
 */
#include "sim/SimulatedPort.h"

#include "sim/SampleLog.h"

namespace kx5::sim {

SimulatedPort::SimulatedPort(EventLoop& loop, SerialPort* other) : loop_(loop), other_(other) {
  toPc_ = std::make_unique<PacedLine>(loop, ByteTime(kLineBaud), [this](const Bytes& bytes) {
    // A closed port drops what arrives, as a real one does.
    if (simulatorOpen_ && onReceive) onReceive(bytes);
  });
  device_ = std::make_unique<Kx5Device>(loop, [this](const Bytes& bytes) { toPc_->send(bytes); });
  // Created last and destroyed first, as it delivers into device_, which in turn sends through
  // toPc_.
  toDevice_ = std::make_unique<PacedLine>(loop, ByteTime(kLineBaud),
                                          [this](const Bytes& bytes) { device_->receive(bytes); });
  device_->logRecords = SampleLog();  // something to download on a first try
  if (other_) {
    other_->onReceive = [this](const Bytes& bytes) {
      if (otherOpen_ && onReceive) onReceive(bytes);
    };
    other_->onFailure = [this](const std::string& message) {
      // Cleared before the handler runs, so the handler already finds the port closed.
      otherOpen_ = false;
      if (onFailure) onFailure(message);
    };
  }
}

SimulatedPort::~SimulatedPort() {
  *alive_ = false;
  if (other_) {
    other_->onReceive = nullptr;
    other_->onFailure = nullptr;
  }
}

void SimulatedPort::open(const std::string& name) {
  close();
  if (name == kPortName) {
    if (unplugged_) throw SerialPortError(std::string(kPortName) + ": no such port");
    simulatorOpen_ = true;
    return;
  }
  if (!other_) throw SerialPortError(name + ": no such port");
  other_->setBaudRate(baud_);
  other_->open(name);
  // Set only once the open has succeeded: if it throws, this port stays closed.
  otherOpen_ = true;
}

void SimulatedPort::close() {
  simulatorOpen_ = false;
  if (otherOpen_) other_->close();
  otherOpen_ = false;
}

bool SimulatedPort::isOpen() const { return simulatorOpen_ || (otherOpen_ && other_->isOpen()); }

void SimulatedPort::setBaudRate(int baud) {
  // Kept for the next open of the other port; the simulated line stays at kLineBaud whatever is
  // set here.
  baud_ = baud;
  if (other_) other_->setBaudRate(baud);
}

void SimulatedPort::write(const Bytes& bytes) {
  if (simulatorOpen_) {
    toDevice_->send(bytes);
  } else if (otherOpen_) {
    other_->write(bytes);
  }
}

// The simulated line has its modem lines; the device ignores them.
bool SimulatedPort::setDtr(bool on) { return simulatorOpen_ || (otherOpen_ && other_->setDtr(on)); }
bool SimulatedPort::setRts(bool on) { return simulatorOpen_ || (otherOpen_ && other_->setRts(on)); }

void SimulatedPort::unplug() {
  // Stays set, so a later open of the simulator throws.
  unplugged_ = true;
  if (!simulatorOpen_) return;
  simulatorOpen_ = false;
  // Reported from the loop, as a port's failure is, never from inside a write.
  auto alive = alive_;
  loop_.post(Millis(0), [this, alive] {
    if (*alive) lineFailed(std::string(kPortName) + ": the device is gone");
  });
}

void SimulatedPort::lineFailed(const std::string& message) {
  if (onFailure) onFailure(message);
}

}  // namespace kx5::sim
