#pragma once
// UTF-8 (the core's texts) to UTF-16 (Windows') and back.
#include <string>
#include <string_view>

namespace kx5::win32 {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace kx5::win32
