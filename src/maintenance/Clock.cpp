#include "maintenance/Clock.h"

namespace kx5 {

Bytes BuildClockPayload(const LocalDateTime& now) {
  constexpr int kCentury = 100;  // the device counts years from 2000 in one byte
  auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  return {byte(now.year % kCentury), byte(now.month), byte(now.day), byte(now.hour),
          byte(now.minute),          byte(now.second)};
}

}  // namespace kx5
