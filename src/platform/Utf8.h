#pragma once
// UTF-8 <-> code points, for key filters, length limits and the code page.
#include <string>
#include <string_view>

namespace kx5 {

std::u32string Utf8ToU32(std::string_view utf8);
std::string U32ToUtf8(std::u32string_view chars);

}  // namespace kx5
