#pragma once
// The serial ports as the system lists them: on Windows the registry's list of
// COM ports in its own order, with Windows' friendly names ("USB Serial Port
// (COM5)"); on POSIX the terminals of sysfs that have a device, by name, with
// what a USB adapter tells of itself (SystemPortEnumeratorPosix.cpp,
// SystemPortEnumeratorWindows.cpp).
#include "platform/PortEnumerator.h"

namespace kx5 {

class SystemPortEnumerator : public PortEnumerator {
 public:
  std::optional<std::vector<PortInfo>> Enumerate() override;
  // Listed by the system, or (on POSIX) a device file that exists: a pseudo-terminal
  // or a link to an adapter's device, which the system's list leaves out.
  bool Present(const std::string& name) override;
};

}  // namespace kx5
