#pragma once
// The serial ports the system knows, in a stable order.
#include <optional>
#include <string>
#include <vector>

namespace kx5 {

struct PortInfo {
  std::string name;    // what the serial port accepts for opening ("COM3", "/dev/ttyUSB0")
  std::string device;  // what the system calls the device behind it ("/dev/ttyUSB0")
  // What a USB adapter tells of itself; empty for a built-in port. Two adapters
  // of one make differ only in their serial numbers.
  std::string description = {};   // "FT232R USB UART"
  std::string manufacturer = {};  // "FTDI"
  std::string serialNumber = {};  // "A10K3XYZ"
};

// The text a technician sees for a port: what the adapter is, then the device
// ("FT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB0)"); a port that tells nothing
// of itself is shown by its device alone.
std::string PortDeviceText(const PortInfo& port);

class PortEnumerator {
 public:
  virtual ~PortEnumerator() = default;
  // Every port found, in a stable order; nullopt when the list cannot be read at
  // all. A failure part-way returns the ports read before it.
  virtual std::optional<std::vector<PortInfo>> Enumerate() = 0;
  // Whether the port is there now. A list may name a port that is not (one given on
  // the command line is always listed); this asks the system. By default: listed now.
  virtual bool Present(const std::string& name);
};

}  // namespace kx5
