/*
 * Supplies the names of the standard PDF fonts and measures text set in them. The constructor
 * picks a set of width tables by encoding and builds one entry per measured resource. TextWidth
 * then finds the entry by resource name and adds up the widths of the text's bytes.
 */
#include "pdf/PdfBaseFonts.h"

namespace kx5::pdf {

namespace {

#include "pdf/PdfBaseFontsData.inc"

constexpr std::array<std::string_view, kStandardFontCount> kStandardFontNames = {
    "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
    "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
    "Symbol",      "ZapfDingbats"};

constexpr int kCourierWidth = 600;  // every Courier glyph has the same advance

// Which generated table each measured resource uses; -1 means Courier.
// Obliques share the widths of their upright faces.
constexpr std::array<int, 11> kMeasuredTable = {0, 1, 0, 1, -1, -1, -1, -1, 2, 3, 4};

}  // namespace

std::string_view StandardFontName(int number) {
  if (number < 1 || number > kStandardFontCount) return {};
  return kStandardFontNames[number - 1];
}

std::string_view Cp1250GlyphName(unsigned char code) {
  constexpr unsigned kFirstHigh = 128;
  if (code < kFirstHigh) return {};
  const char* name = kCp1250HighGlyphs[code - kFirstHigh];
  // A null entry marks a code without a glyph; it must not reach the string_view constructor,
  // which would read through it.
  return name ? std::string_view(name) : std::string_view();
}

TPdfBaseFonts::TPdfBaseFonts(TPdfTextEncoding encoding) {
  const auto& tables = encoding == TPdfTextEncoding::Windows1250 ? kCp1250Widths : kStandardWidths;
  for (std::size_t i = 0; i < kMeasuredTable.size(); ++i) {
    TPdfBaseFont font;
    font.Name = "F" + std::to_string(i + 1);
    font.BaseFont = std::string(kStandardFontNames[i]);
    if (kMeasuredTable[i] < 0) {
      // Fills all 256 codes, so Courier text measures the same in either encoding.
      font.Widths.fill(kCourierWidth);
    } else {
      font.Widths = tables[static_cast<std::size_t>(kMeasuredTable[i])];
    }
    fonts_.push_back(std::move(font));
  }
}

const TPdfBaseFont& TPdfBaseFonts::Find(std::string_view resourceName) const {
  for (const auto& font : fonts_) {
    if (font.Name == resourceName) return font;
  }
  // The constructor adds F1 first, so the fallback has an entry to return.
  return fonts_.front();
}

double TPdfBaseFonts::TextWidth(std::string_view resourceName, double size, std::string_view text) const {
  constexpr double kUnitsPerEm = 1000.0;
  const auto& widths = Find(resourceName).Widths;
  long sum = 0;
  // The unsigned loop variable keeps bytes of 128 and above from becoming negative indexes where
  // char is signed.
  for (unsigned char byte : text) sum += widths[byte];
  // Three bytes in F5 (Courier) at size 10 sum to 1800, which gives 18 points.
  return size * static_cast<double>(sum) / kUnitsPerEm;
}

}  // namespace kx5::pdf
