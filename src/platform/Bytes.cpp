/*
 * Builds hex text by looking up each half-byte in a digit table; no bytes give empty text.
 */
#include "platform/Bytes.h"

namespace kx5 {

std::string toHex(const Bytes& b) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(b.size() * 3);
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (i) out += ' ';
    out += digits[b[i] >> 4];
    out += digits[b[i] & 0x0F];
  }
  return out;
}

}  // namespace kx5
