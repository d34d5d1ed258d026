#pragma once
// The ".ncf" configuration file: a type tag, the configuration's fields in a
// layout of their own, and an XOR check byte; and the loader it shares with the
// firmware file.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bytes.h"

namespace kx5 {

class Host;

inline constexpr std::size_t kFileImageSize = 65536;
inline constexpr char kConfigFileTag[] = "tcf";
inline constexpr char kConfigFileFilter[] = "Plik konfiguracji KX-5|*.ncf";
inline constexpr char kConfigFileExt[] = "ncf";
inline constexpr char kBadFileFormat[] = "Zly format pliku";
inline constexpr char kBadFileCheck[] = "Bląd CRC pliku konfiguracji";
inline constexpr char kConfigFileRead[] = "Odczytano plik konfiguracji";

// How a field of the file is stored; which fields there are and what they hold
// is the configuration's field table's business (config/ConfigFields.h).
enum class FileFieldKind : std::uint8_t {
  Text,       // counted string
  Matrix,     // counted string of the 16 matrix bytes
  Number,     // one byte
  Flags,      // one byte of check boxes
  ItemIndex,  // one byte: a list's selected item, 0xFF for none
};

// XOR of all bytes, starting from 0.
std::uint8_t XorCheck(const std::uint8_t* bytes, std::size_t count);
inline std::uint8_t XorCheck(const Bytes& bytes) { return XorCheck(bytes.data(), bytes.size()); }

// The whole file for the fields' values, one per kind in `kinds`: a counted
// string's bytes, or the one byte of a byte field. Throws std::length_error for
// a string longer than 255 bytes.
Bytes BuildConfigFile(const std::vector<Bytes>& values, const std::vector<FileFieldKind>& kinds);

// The fields of a file that passed LoadAndCheckFile (`size` counts the check
// byte). Nothing when the fields do not end right before the check byte (one
// runs past it, or bytes follow the last) or the matrix holds fewer than 16 bytes.
std::optional<std::vector<Bytes>> ParseConfigFile(const std::uint8_t* image, std::size_t size,
                                                  const std::vector<FileFieldKind>& kinds);

// Reads the named file whole into `image` (at least kFileImageSize bytes) and
// checks its three-letter type tag and its check byte, telling the user what is
// wrong: "Zly format pliku" for a wrong tag or a size the image cannot hold,
// then "Bląd CRC pliku konfiguracji" for a wrong check byte. `image` and `size`
// change only when both checks pass. Throws std::runtime_error when the file
// cannot be opened or read, or is no regular file (a folder, FIFO or device is
// never read).
bool LoadAndCheckFile(Host& host, const std::string& fileName, std::string_view tag, Bytes& image,
                      std::size_t& size);

}  // namespace kx5
