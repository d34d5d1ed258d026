#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfBaseFonts.h"
#include "pdf/PdfDefinition.h"
#include "pdf/PdfFile.h"
#include "platform/Color.h"

namespace kx5::pdf {

// Writes text pages as a PDF file. Each WriteText puts an optional one-line
// heading and a word-wrapped, aligned body on the current page, continuing
// on new pages as needed. The document is kept in memory and written whole
// by SaveDocument.
class TPdfCmp {
 public:
  static constexpr int kMaxPages = 50;
  static constexpr double kLineSpacing = 1.25;  // line height per point of font size

  // Heading alignments 0 to 2 and body alignments 0 to 3.
  static constexpr int kAlignLeft = 0;
  static constexpr int kAlignRight = 1;
  static constexpr int kAlignCentre = 2;
  static constexpr int kAlignJustified = 3;

  TPdfCmp();

  // "PDF-1.1" and "PDF-1.2" are kept; anything else stores "PDF-1.0".
  const std::string& PdfVersion() const { return pdfVersion_; }
  void SetPdfVersion(std::string_view version);

  // An empty name changes nothing.
  const std::string& PdfFileName() const { return pdfFileName_; }
  void SetPdfFileName(std::string_view fileName);

  TPageSettings& PageSettings() { return pageSettings_; }
  const TPageSettings& PageSettings() const { return pageSettings_; }

  // Writer settings. Alignments outside their range set text flush left.
  std::string HeadingFont = "F1";
  std::uint8_t HeadingSize = 14;
  int HeadingAlignment = kAlignLeft;
  std::string BodyFont = "F1";
  std::uint8_t BodySize = 10;
  int BodyAlignment = kAlignLeft;
  // Height above the bottom edge from which the next heading or body starts.
  double CurrentY = 0;
  // WinAnsi gives the standard output; Windows1250 is for device texts.
  TPdfTextEncoding FontEncoding = TPdfTextEncoding::WinAnsi;

  // Margins in millimetres; an open page takes the new area at once and
  // the next text starts at its top margin.
  void SetMargins(double leftMm, double rightMm, double topMm, double bottomMm);

  // Opens a new page; false when the document already holds kMaxPages.
  bool NewPage();

  // Writes the heading if not empty, then the body if not empty. The body
  // is split into paragraphs at "<br>"; CR and LF are deleted; paragraphs
  // containing "<font" are left out. Opens the first page if none is open.
  // Returns false when the text did not fit in kMaxPages pages: what did
  // not fit is left out and the document stays well formed.
  bool WriteText(std::string_view heading, std::string_view body);

  // As WriteText, with the body given as paragraphs taken literally (no
  // markers are interpreted).
  bool WriteParagraphs(std::string_view heading, const std::vector<std::string>& paragraphs);
  // As WriteParagraphs, the heading in `headingColor` and each paragraph in the colour of its
  // place in `colors` (black past its end), as a coloured view shows its lines.
  bool WriteParagraphs(std::string_view heading, const std::vector<std::string>& paragraphs,
                       Color headingColor, const std::vector<Color>& colors);

  // The bytes SaveDocument writes.
  std::string BuildDocument() const;

  // Writes the document to PdfFileName (replacing the file only once it is
  // complete). False when no name is set or the file cannot be written.
  bool SaveDocument(std::string* error = nullptr) const;

  const std::vector<TPdfPage>& Pages() const { return pages_; }

 private:
  bool EnsurePage();
  bool WriteHeading(std::string_view heading, Color color = clBlack);
  bool WriteBody(const std::vector<std::string>& paragraphs, const std::vector<Color>* colors = nullptr);
  void Append(std::string line) { pages_.back().Contents.push_back(std::move(line)); }
  double Width(std::string_view font, double size, std::string_view text) const;

  std::string pdfVersion_ = "PDF-1.1";
  std::string pdfFileName_;
  TPageSettings pageSettings_;
  TPdfBaseFonts winAnsiFonts_{TPdfTextEncoding::WinAnsi};
  TPdfBaseFonts cp1250Fonts_{TPdfTextEncoding::Windows1250};
  std::vector<TPdfPage> pages_;
};

// Literal-string escaping: a backslash before every backslash and parenthesis.
std::string EscapePdfString(std::string_view text);

}  // namespace kx5::pdf
