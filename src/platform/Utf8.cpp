/*
 * Converts between UTF-8 bytes and code points by moving six bits per continuation byte. Decoding
 * does not stop at malformed input but puts U+FFFD in its place.
 */
#include "platform/Utf8.h"

namespace kx5 {

std::u32string Utf8ToU32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    char32_t cp = c;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F;
      else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F;
      else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07;
      else
        extra = 99;
    }
    // Checks that the whole sequence fits before s[i + k] is read; 99 marks a byte that cannot
    // start a sequence.
    bool ok = extra != 99 && i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80)
        ok = false;
      else
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);  // a broken sequence counts as one unknown character
      // Skips one byte only, so that a good character after a broken lead survives: C4 41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// The range of each code point sets its length: U+0105 is below 0x800, so it becomes C4 (C0 | 4)
// and 85 (80 | 5).
std::string U32ToUtf8(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t cp : chars) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace kx5
