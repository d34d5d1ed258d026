#pragma once
// Loads a firmware file (".nfr") with the configuration files' loader: the
// three-letter tag at the front and the XOR check byte at the end.
#include <cstddef>
#include <string>

#include "platform/Bytes.h"

namespace kx5 {

class Host;

inline constexpr char kFirmwareTag[] = "nfr";
inline constexpr std::size_t kTagSize = 3;
// Tag, at least one payload byte, check byte; the size must fit 16 bits.
inline constexpr std::size_t kMinFirmwareFile = 5;
inline constexpr std::size_t kMaxFirmwareFile = 65535;

// Reads the named file into `image`, shows the messages of a failed check and
// answers whether it passed. A file too small to carry firmware or too large
// for its 16-bit size fails the check as a bad format. Throws
// std::runtime_error when the file cannot be read.
bool LoadAndCheckFirmware(const std::string& name, Host& host, Bytes& image);

}  // namespace kx5
