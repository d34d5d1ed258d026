// Heading and body layout of TPdfCmp.
#include <algorithm>

#include "pdf/PdfCmp.h"
#include "pdf/PdfNumber.h"

namespace kx5::pdf {

namespace {

constexpr std::string_view kBreakMarker = "<br>";
constexpr std::string_view kFontMarker = "<font";

// Removes CR and LF without putting a blank in their place, so words on either side run together:
// "ab\r\ncd" becomes "abcd".
std::string WithoutLineEnds(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') kept += c;
  }
  return kept;
}

// Gives one part more than there are separators: "a<br><br>b" yields "a", "" and "b", and an empty
// text yields one empty part. The separator must not be empty, as it would be found at 0 each time
// and the loop would not end.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  for (;;) {
    const auto at = text.find(separator);
    parts.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + separator.size());
  }
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Text of blanks alone has to leave here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The font is a resource name without its slash: F1 at size 7 gives "/F1 7 Tf", and F1 must be a
// key in the font resources that BuildPdfFile writes.
std::string TfLine(const std::string& font, std::uint8_t size) {
  return "/" + font + " " + std::to_string(size) + " Tf";
}

}  // namespace

bool TPdfCmp::WriteText(std::string_view heading, std::string_view body) {
  if (heading.empty() && body.empty()) return true;
  if (!EnsurePage()) return false;
  if (!heading.empty() && !WriteHeading(heading)) return false;
  if (body.empty()) return true;

  std::vector<std::string> paragraphs;
  // Line ends go before the split, so a marker broken across two lines is still found. A part
  // holding the font marker is dropped whole and leaves no gap, while an empty part is kept and
  // becomes a blank line.
  for (auto& paragraph : Split(WithoutLineEnds(body), kBreakMarker)) {
    if (paragraph.find(kFontMarker) == std::string::npos) {
      paragraphs.push_back(std::move(paragraph));
    }
  }
  return WriteBody(paragraphs);
}

bool TPdfCmp::WriteParagraphs(std::string_view heading, const std::vector<std::string>& paragraphs) {
  return WriteParagraphs(heading, paragraphs, clBlack, {});
}

bool TPdfCmp::WriteParagraphs(std::string_view heading, const std::vector<std::string>& paragraphs,
                              Color headingColor, const std::vector<Color>& colors) {
  if (heading.empty() && paragraphs.empty()) return true;
  if (!EnsurePage()) return false;
  if (!heading.empty() && !WriteHeading(heading, headingColor)) return false;
  if (paragraphs.empty()) return true;

  std::vector<std::string> cleaned;
  cleaned.reserve(paragraphs.size());
  for (const auto& paragraph : paragraphs) cleaned.push_back(WithoutLineEnds(paragraph));
  return WriteBody(cleaned, colors.empty() ? nullptr : &colors);
}

namespace {

// The fill colour text is painted in; a page starts in black.
std::string FillColor(Color c) {
  return FormatPdfNumber(c.r / 255.0) + " " + FormatPdfNumber(c.g / 255.0) + " " +
         FormatPdfNumber(c.b / 255.0) + " rg";
}

}  // namespace

bool TPdfCmp::WriteHeading(std::string_view heading, Color color) {
  const double lineHeight = kLineSpacing * HeadingSize;
  double y = CurrentY - lineHeight;
  if (y - lineHeight < pages_.back().Geometry.BottomMargin) {
    if (!NewPage()) return false;
    y = CurrentY - lineHeight;
  }

  const TPdfPageGeometry& area = pages_.back().Geometry;
  const double width = Width(HeadingFont, HeadingSize, heading);
  double x = area.LeftMargin;
  if (HeadingAlignment == kAlignRight) {
    x = area.LeftMargin + area.TextWidth - width;
  } else if (HeadingAlignment == kAlignCentre) {
    x = area.LeftMargin + area.TextWidth / 2 - width / 2;
  }

  Append("BT");
  Append(TfLine(HeadingFont, HeadingSize));
  // Only a coloured heading sets and restores the colour: a black one writes what it always did.
  if (color != clBlack) Append(FillColor(color));
  Append(FormatPdfNumber(x) + " " + FormatPdfNumber(y) + " Td (" + EscapePdfString(heading) + ") Tj");
  if (color != clBlack) Append(FillColor(clBlack));
  Append("ET");
  CurrentY = y;
  return true;
}

bool TPdfCmp::WriteBody(const std::vector<std::string>& paragraphs, const std::vector<Color>* colors) {
  const double size = BodySize;
  const double lineHeight = kLineSpacing * size;
  const std::string tf = TfLine(BodyFont, BodySize);
  TPdfPageGeometry area = pages_.back().Geometry;
  double y = CurrentY - lineHeight;

  Append("BT");
  Append(FormatPdfNumber(area.LeftMargin) + " " + FormatPdfNumber(y) + " TD");
  Append(tf);

  // The text position: its offset from the left margin, the line heights
  // passed since it was set, and whether a page break reset it to the origin.
  double previousOffset = 0;
  int linesPassed = 0;
  bool fromOrigin = false;
  // The colour text is painted in now, and the one the paragraph being written wants.
  Color painted = clBlack, wanted = clBlack;

  auto emitLine = [&](std::string_view line, bool lastOfParagraph) {
    if (y < area.BottomMargin - lineHeight) {
      Append("ET");
      if (!NewPage()) return false;
      area = pages_.back().Geometry;
      Append("BT");
      Append(tf);
      y = area.TopY() - lineHeight;
      fromOrigin = true;
      painted = clBlack;
    }
    if (wanted != painted) {
      Append(FillColor(wanted));
      painted = wanted;
    }

    // Alignment uses the text as shown, without its outer blanks.
    const std::string_view shown = TrimBlanks(line);
    const double spare = area.TextWidth - Width(BodyFont, size, shown);
    double offset = 0;
    if (BodyAlignment == kAlignRight) offset = spare;
    if (BodyAlignment == kAlignCentre) offset = spare / 2;
    if (BodyAlignment == kAlignJustified) {
      const auto gaps = std::count(shown.begin(), shown.end(), ' ');
      Append(lastOfParagraph || gaps == 0 ? std::string("0 Tw")
                                          : FormatPdfNumber(spare / static_cast<double>(gaps)) + " Tw");
    }

    if (fromOrigin) {
      Append(FormatPdfNumber(area.LeftMargin + offset) + " " + FormatPdfNumber(y) + " TD");
    } else {
      Append(FormatPdfNumber(offset - previousOffset) + " " + FormatPdfNumber(-lineHeight * linesPassed) +
             " TD");
    }
    Append("(" + EscapePdfString(shown) + ") Tj");

    previousOffset = offset;
    linesPassed = 1;
    fromOrigin = false;
    y -= lineHeight;
    return true;
  };

  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const std::string& paragraph = paragraphs[p];
    wanted = colors && p < colors->size() ? (*colors)[p] : clBlack;
    if (paragraph.empty()) {
      y -= lineHeight;
      ++linesPassed;
      continue;
    }
    std::string line;
    for (const auto& word : Split(paragraph, " ")) {
      // The first word of a line always stands on it, even when it is
      // wider than the text area: a line is never left empty for it.
      if (line.empty()) {
        line = word;
        continue;
      }
      std::string candidate = line + " " + word;
      if (Width(BodyFont, size, candidate) <= area.TextWidth) {
        line = std::move(candidate);
        continue;
      }
      if (!emitLine(line, false)) {
        CurrentY = y;
        return false;
      }
      line = word;
    }
    if (!emitLine(line, true)) {
      CurrentY = y;
      return false;
    }
  }

  // The next text starts in black, as the page did.
  if (painted != clBlack) Append(FillColor(clBlack));
  Append("ET");
  CurrentY = y;
  return true;
}

}  // namespace kx5::pdf
