#pragma once
// The serial ports the system knows, in a stable order.
#include <optional>
#include <string>
#include <vector>

namespace kx5 {

struct PortInfo {
  std::string name;    // what the serial port accepts for opening ("COM3", "/dev/ttyUSB0")
  std::string device;  // what the system calls the device behind it
};

class PortEnumerator {
 public:
  virtual ~PortEnumerator() = default;
  // Every port found, in a stable order; nullopt when the list cannot be read at
  // all. A failure part-way returns the ports read before it.
  virtual std::optional<std::vector<PortInfo>> Enumerate() = 0;
};

}  // namespace kx5
