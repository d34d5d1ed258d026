/*
 * Builds frames and finds whole ones in a byte buffer. Both sides use FrameChecksum over the
 * start, code, length and data bytes, so they agree on what is covered.
 */
#include "link/Frame.h"

namespace kx5 {

std::uint8_t FrameChecksum(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
  return sum;
}

Bytes BuildFrameWithStart(std::uint8_t start, std::uint8_t code, const Bytes& data) {
  Bytes frame;
  frame.reserve(data.size() + 4);
  frame.push_back(start);
  frame.push_back(code);
  frame.push_back(static_cast<std::uint8_t>(data.size() & 0xFF));
  frame.insert(frame.end(), data.begin(), data.end());
  // Code 1 without data gives 78, 1, 0 and the checksum 79.
  frame.push_back(FrameChecksum(frame.data(), frame.size()));
  return frame;
}

bool WholeFrameAt(const Bytes& bytes, std::size_t at, std::uint8_t start, std::size_t maxData) {
  // The length byte may be read only once three header bytes are present.
  if (at + 3 > bytes.size() || bytes[at] != start) return false;
  const std::size_t n = bytes[at + 2];
  // Strictly less, because the checksum follows the data: n = 2 needs six bytes from `at`.
  return n <= maxData && at + 3 + n < bytes.size() &&
         FrameChecksum(bytes.data() + at, 3 + n) == bytes[at + 3 + n];
}

bool WholeFrameAfter(const Bytes& bytes, std::size_t at, std::uint8_t start, std::size_t maxData) {
  for (std::size_t p = at + 1; p < bytes.size(); ++p)
    if (WholeFrameAt(bytes, p, start, maxData)) return true;
  return false;
}

Bytes BuildFrame(std::uint8_t code, const Bytes& data) {
  return BuildFrameWithStart(kCommandStart, code, data);
}

}  // namespace kx5
