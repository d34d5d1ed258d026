#include "pdf/PdfNumber.h"

#include <charconv>
#include <cmath>

namespace kx5::pdf {

namespace {
constexpr int kDecimals = 5;
}

std::string FormatPdfNumber(double value) {
  // NaN or infinity would make the file unreadable; no layout produces them
  // from sane settings, so they degrade to 0 rather than corrupt the file.
  if (!std::isfinite(value)) return "0";

  // std::to_chars is locale-independent and rounds the exact binary value.
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, kDecimals);
  if (ec != std::errc{}) return "0";
  std::string text(buffer, end);

  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  // A tiny negative value rounds to "-0"; zero has no sign.
  if (text == "-0") text = "0";
  return text;
}

}  // namespace kx5::pdf
