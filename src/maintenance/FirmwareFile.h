#pragma once
// Loads a firmware file (".nfr") whole and checks it: the three-letter tag at
// the front and the XOR check byte at the end, as configuration files are checked.
#include <cstddef>
#include <string>

#include "platform/Bytes.h"
#include "platform/Host.h"

namespace kx5 {

inline constexpr char kFirmwareTag[] = "nfr";
inline constexpr std::size_t kTagSize = 3;
// Tag, at least one payload byte, check byte; the size must fit 16 bits.
inline constexpr std::size_t kMinFirmwareFile = 5;
inline constexpr std::size_t kMaxFirmwareFile = 65535;

inline constexpr char kBadFormat[] = "Zly format pliku";
inline constexpr char kBadCheck[] = "Bląd CRC pliku konfiguracji";

struct FileCheck {
  bool tagOk = false;
  bool checkByteOk = false;
  bool ok() const { return tagOk && checkByteOk; }
};

// The two checks of an image of at least 2 bytes.
FileCheck CheckFileImage(const Bytes& image, const std::string& tag);

// The check byte a file of these bytes needs at its end.
std::uint8_t FileCheckByte(const Bytes& bytes);

// Reads the named file into `image`, shows the messages of a failed check and
// answers whether it passed. A file too small to carry firmware or too large
// for its 16-bit size is refused as a bad format. Throws std::runtime_error
// when the file cannot be read.
bool LoadAndCheckFirmware(const std::string& name, Host& host, Bytes& image);

}  // namespace kx5
