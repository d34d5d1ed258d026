#pragma once

#include <string>

namespace kx5::pdf {

// Formats a number for page content and media boxes as "#0.#####": at least
// one integer digit, at most five decimals, no trailing zeros, and always a
// point as decimal separator (PDF syntax), whatever the C or C++ locale.
std::string FormatPdfNumber(double value);

}  // namespace kx5::pdf
