#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kx5::pdf {

// How the fonts of a file map bytes to glyphs. WinAnsi is the writer's
// normal output; Windows1250 adds a /Differences encoding so that Central
// European text (the device's code page) shows the right letters.
enum class TPdfTextEncoding { WinAnsi, Windows1250 };

inline constexpr int kStandardFontCount = 14;

// PostScript name of font resource F<number>, number 1 to 14.
std::string_view StandardFontName(int number);

// Glyph name of a Windows-1250 byte of 128 or above, empty where the code
// page has no character.
std::string_view Cp1250GlyphName(unsigned char code);

// Measuring metrics of one font resource: advance widths in thousandths of
// the font size, indexed by byte value.
struct TPdfBaseFont {
  std::string Name;      // resource name, "F1"
  std::string BaseFont;  // "Helvetica"
  std::array<int, 256> Widths{};
};

// Metrics of F1 to F11 (F12 to F14 and unknown names measure as F1). With
// WinAnsi the widths sit at the codes of the Adobe StandardEncoding; with
// Windows1250 at the Windows-1250 codes of the same glyphs.
class TPdfBaseFonts {
 public:
  explicit TPdfBaseFonts(TPdfTextEncoding encoding = TPdfTextEncoding::WinAnsi);

  const TPdfBaseFont& Find(std::string_view resourceName) const;

  // Width in points of text set in the given font and size.
  double TextWidth(std::string_view resourceName, double size, std::string_view text) const;

 private:
  std::vector<TPdfBaseFont> fonts_;
};

}  // namespace kx5::pdf
