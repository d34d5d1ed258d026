#pragma once
// Raw bytes as they travel on the serial line and in files. Texts inside them
// are single-byte Windows-1250; texts shown in the window are UTF-8 strings.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx5 {

using Bytes = std::vector<std::uint8_t>;

inline Bytes toBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }
inline std::string toString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// "4E FD 01" style, for messages and test failures.
std::string toHex(const Bytes& b);

}  // namespace kx5
