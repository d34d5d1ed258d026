#pragma once
// The serial ports Qt finds, ordered by port name.
#include "platform/PortEnumerator.h"

namespace kx5 {

class QtPortEnumerator : public PortEnumerator {
 public:
  std::optional<std::vector<PortInfo>> Enumerate() override;
};

}  // namespace kx5
