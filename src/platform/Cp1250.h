#pragma once
// Windows-1250, the single-byte code page of every text on the wire and in files.
// The five byte values the code page leaves undefined (0x81, 0x83, 0x88, 0x90,
// 0x98) map to the control characters of the same number, so that every byte
// the device sends comes back unchanged.
#include <optional>
#include <string>
#include <string_view>

#include "platform/Bytes.h"

namespace kx5 {

char32_t Cp1250ToUnicode(std::uint8_t byte);
// The byte for a character, or nullopt when the code page cannot hold it.
std::optional<std::uint8_t> UnicodeToCp1250(char32_t ch);
bool IsCp1250(char32_t ch);

std::string DecodeCp1250(const Bytes& bytes);  // to UTF-8
// From UTF-8; nullopt when a character has no byte in the code page.
std::optional<Bytes> EncodeCp1250(std::string_view utf8);
// From UTF-8, with "?" for a character the code page cannot hold.
Bytes EncodeCp1250Lossy(std::string_view utf8);

}  // namespace kx5
