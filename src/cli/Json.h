#pragma once
// JSON texts for kx5ctl's --json output.
#include <string>

namespace kx5::cli {

// The text as a JSON string, quotes included; control characters escaped.
std::string jsonString(const std::string& s);
inline const char* jsonBool(bool b) { return b ? "true" : "false"; }

}  // namespace kx5::cli
