/*
 * Carries bytes between the program and the simulated device as events on the virtual loop.
 * write() logs a frame and posts it whole to the device, while deviceTransmit() feeds single bytes
 * to arrive(), which gathers them for one onReceive call. Each direction remembers when its line
 * falls free, so paced traffic queues behind earlier bytes.
 */
#include "support/VirtualSerialPort.h"

#include <algorithm>

namespace kx5::test {

void VirtualSerialPort::open(const std::string& name) {
  if (!names.count(name)) throw SerialPortError(openError, openFault);
  open_ = true;
  openedName_ = name;
  dtr_ = rts_ = false;
}

bool VirtualSerialPort::setDtr(bool on) {
  if (!hasModemLines) return false;
  dtr_ = on;
  return true;
}

bool VirtualSerialPort::setRts(bool on) {
  if (!hasModemLines) return false;
  rts_ = on;
  return true;
}

Millis VirtualSerialPort::byteArrival(Millis lineFree, std::size_t index) const {
  // 10 bits a byte at 4800 baud: 25/12 ms, rounded up to the next millisecond.
  const auto start = std::max(lineFree, loop_.now());
  if (!paced) return start;
  // Adding 11 before dividing by 12 rounds up: index 0 gives 36 / 12 = 3 ms, index 1 gives 61 / 12
  // = 5 ms.
  return start + Millis((static_cast<long long>(index + 1) * 25 + 11) / 12);
}

void VirtualSerialPort::write(const Bytes& bytes) {
  if (!open_) return;
  sent_.push_back({loop_.now(), bytes});
  if (!device_ || bytes.empty()) return;
  const Millis done = byteArrival(toDeviceFree_, bytes.size() - 1);
  toDeviceFree_ = done;
  loop_.post(done - loop_.now(), [this, bytes] {
    if (device_) device_->receive(bytes);
  });
}

void VirtualSerialPort::deviceTransmit(const Bytes& bytes) {
  if (!paced) {
    loop_.post(Millis(0), [this, bytes] {
      for (auto b : bytes) arrive(b);
    });
    return;
  }
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Every byte is timed from the same line-free moment, so the rounding does not add up;
    // toPcFree_ moves only after the loop.
    const Millis at = byteArrival(toPcFree_, i);
    const auto byte = bytes[i];
    loop_.post(at - loop_.now(), [this, byte] { arrive(byte); });
  }
  toPcFree_ = byteArrival(toPcFree_, bytes.size() - 1);
}

void VirtualSerialPort::arrive(std::uint8_t byte) {
  inbox_.push_back(byte);
  if (deliveryPosted_) return;
  deliveryPosted_ = true;
  loop_.post(Millis(0), [this] {
    deliveryPosted_ = false;
    Bytes bytes;
    // The flag and the inbox are cleared before the callback, so bytes arriving while it runs
    // start a new delivery.
    bytes.swap(inbox_);
    if (!open_ || !onReceive) return;  // a closed port drops what arrives
    ++receiveEvents_;
    onReceive(bytes);
  });
}

std::vector<Bytes> VirtualSerialPort::sentFramesWithCode(std::uint8_t code) const {
  std::vector<Bytes> out;
  for (const auto& s : sent_) {
    // The code is the second byte, so shorter frames are skipped.
    if (s.bytes.size() >= 2 && s.bytes[1] == code) out.push_back(s.bytes);
  }
  return out;
}

}  // namespace kx5::test
