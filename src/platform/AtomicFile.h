#pragma once

#include <string>
#include <string_view>

namespace kx5 {

// Writes bytes to a new temporary file beside target (a UTF-8 name), closes it
// checking every step, then puts it in the place of target in one step
// (PutFileInPlace). On any failure the temporary file is removed, an existing
// target is left as it was, false is returned and, if error is given, it
// receives a message.
bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string* error = nullptr);

}  // namespace kx5
