#pragma once
// The serial ports Qt finds, ordered by port name.
#include "platform/PortEnumerator.h"

namespace kx5 {

class QtPortEnumerator : public PortEnumerator {
 public:
  std::optional<std::vector<PortInfo>> Enumerate() override;
  // Listed by the system, or a device file that exists (a pseudo-terminal, a link to an
  // adapter's device, which the system's list leaves out).
  bool Present(const std::string& name) override;
};

}  // namespace kx5
