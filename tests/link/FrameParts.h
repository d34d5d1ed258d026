#pragma once
// Streams for the receive assembler's tests, put together from frames the device sends.
#include <cstdint>
#include <initializer_list>

#include "link/Frame.h"

namespace kx5::test {

inline Bytes reply(std::uint8_t type, const Bytes& data) {
  return BuildFrameWithStart(kReplyStart, type, data);
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace kx5::test
