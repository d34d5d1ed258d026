#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kx5 {

// Writes bytes to a new temporary file beside target, closes it checking
// every step, then renames it over target. On any failure the temporary file
// is removed, an existing target is left as it was, false is returned and,
// if error is given, it receives a message.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         std::string* error = nullptr);

}  // namespace kx5
