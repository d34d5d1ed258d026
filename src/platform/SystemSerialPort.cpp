// What the system serial port does the same on every system.
#include "platform/SystemSerialPort.h"

namespace kx5 {

void SystemSerialPort::shutDown() {
  *alive_ = false;
  onReceive = nullptr;
  onFailure = nullptr;
  close();
}

void SystemSerialPort::open(const std::string& name) {
  if (isOpen()) close();
  openSystem(name);
}

void SystemSerialPort::close() {
  if (isOpen()) closeSystem();
}

void SystemSerialPort::setBaudRate(int baud) {
  baud_ = baud;
  if (isOpen()) applyBaudRate();
}

void SystemSerialPort::received(const Bytes& bytes) {
  if (!bytes.empty() && onReceive) onReceive(bytes);
}

void SystemSerialPort::lost(const std::string& message) {
  if (!isOpen()) return;
  closeSystem();
  // The core closes and reopens ports in its failure handler: not from inside the system's read.
  loop_.post(Millis(0), [this, alive = alive_, message] {
    if (*alive && onFailure) onFailure(message);
  });
}

}  // namespace kx5
