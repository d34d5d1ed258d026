// The port list on Linux: /sys/class/tty, where a terminal with a device behind it is a port.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/SystemPortEnumerator.h"

namespace kx5 {

namespace {

namespace fs = std::filesystem;

const fs::path kTtyClass = "/sys/class/tty";

std::string Attribute(const fs::path& file) {
  std::ifstream in(file);
  std::string text;
  std::getline(in, text);
  const auto end = text.find_last_not_of(" \t\r\n");
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// What a USB adapter tells of itself, from the USB device above its interface.
void DescribeUsb(const fs::path& device, PortInfo& port) {
  std::error_code ec;
  for (fs::path at = fs::canonical(device, ec); !ec && at.has_relative_path(); at = at.parent_path()) {
    if (!fs::exists(at / "idVendor", ec)) continue;
    port.description = Attribute(at / "product");
    port.manufacturer = Attribute(at / "manufacturer");
    port.serialNumber = Attribute(at / "serial");
    return;
  }
}

}  // namespace

std::optional<std::vector<PortInfo>> SystemPortEnumerator::Enumerate() {
  std::error_code ec;
  fs::directory_iterator it(kTtyClass, ec);
  if (ec) return std::nullopt;
  std::vector<PortInfo> ports;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;  // the ports read so far stay
    const fs::path tty = it->path();
    std::error_code ignored;
    if (!fs::exists(tty / "device", ignored)) continue;  // a virtual console, a pseudo-terminal
    // A UART the kernel reserved a name for but found no chip behind: type 0, "unknown".
    if (fs::exists(tty / "type", ignored) && Attribute(tty / "type") == "0") continue;
    PortInfo port{tty.filename().string(), "/dev/" + tty.filename().string()};
    DescribeUsb(tty / "device", port);
    ports.push_back(std::move(port));
  }
  // The directory's order may change between calls.
  std::sort(ports.begin(), ports.end(), [](const PortInfo& a, const PortInfo& b) { return a.name < b.name; });
  return ports;
}

bool SystemPortEnumerator::Present(const std::string& name) {
  if (PortEnumerator::Present(name)) return true;
  // The serial port opens a bare name under /dev. A link whose target has gone does not exist.
  const std::string path = name.starts_with('/') || name.starts_with('.') ? name : "/dev/" + name;
  std::error_code ec;
  return fs::exists(path, ec);
}

}  // namespace kx5
