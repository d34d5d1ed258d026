#pragma once
// The serial port the KX-5 hangs on.
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/Bytes.h"

namespace kx5 {

// Why a port failed, as far as the user can act on it.
enum class PortFault {
  Other,
  NoPermission,  // the system refuses this user the device (on Linux: not in the dialout group)
  Vanished,      // the open port went away (a USB adapter pulled out)
};

// Raised by open() with the platform's own message.
class SerialPortError : public std::runtime_error {
 public:
  explicit SerialPortError(const std::string& message, PortFault fault = PortFault::Other)
      : std::runtime_error(message), fault_(fault) {}
  PortFault fault() const { return fault_; }

 private:
  PortFault fault_;
};

class SerialPort {
 public:
  virtual ~SerialPort() = default;

  // Opens the named port at the current line settings; throws SerialPortError.
  virtual void open(const std::string& name) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual void setBaudRate(int baud) = 0;

  // Writes the bytes; does nothing when the port is closed.
  virtual void write(const Bytes& bytes) = 0;

  // Raise or drop a modem line. A port without modem lines (a pseudo-terminal,
  // some USB adapters) refuses and answers false; that is harmless.
  virtual bool setDtr(bool on) = 0;
  virtual bool setRts(bool on) = 0;

  // True while the open line leads to a simulated device rather than a real one:
  // what is kept of that device (its backups) stays apart from a real device's.
  virtual bool simulated() const { return false; }

  // Called on the loop's thread with the bytes that arrived since the previous call.
  std::function<void(const Bytes&)> onReceive;
  // Called on the loop's thread when an open port fails (a USB adapter pulled out).
  std::function<void(const std::string& message)> onFailure;
};

}  // namespace kx5
