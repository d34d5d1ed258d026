/*
 * Holds a PDF's settings and pages in memory until the document is built and saved as a whole.
 * Each page copies the geometry in force when it opens, and CurrentY is set to that page's top.
 */
#include "pdf/PdfCmp.h"

#include "platform/AtomicFile.h"

namespace kx5::pdf {

std::string EscapePdfString(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    // One pass over the input, so the added backslashes are not escaped again: a(b) becomes
    // a\(b\).
    if (c == '\\' || c == '(' || c == ')') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

TPdfCmp::TPdfCmp() = default;

void TPdfCmp::SetPdfVersion(std::string_view version) {
  pdfVersion_ =
      (version == "PDF-1.2" || version == "PDF-1.1") ? std::string(version) : std::string("PDF-1.0");
}

void TPdfCmp::SetPdfFileName(std::string_view fileName) {
  if (fileName.empty()) return;
  pdfFileName_ = std::string(fileName);
}

void TPdfCmp::SetMargins(double leftMm, double rightMm, double topMm, double bottomMm) {
  pageSettings_.Margins(leftMm, rightMm, topMm, bottomMm);
  if (pages_.empty()) return;
  // Only the last page takes the new margins; earlier pages keep the geometry their text was laid
  // out with.
  pages_.back().Geometry = pageSettings_.Geometry();
  CurrentY = pages_.back().Geometry.TopY();
}

bool TPdfCmp::NewPage() {
  // At the limit CurrentY and the existing pages stay unchanged.
  if (pages_.size() >= static_cast<std::size_t>(kMaxPages)) return false;
  pages_.push_back(TPdfPage{pageSettings_.Geometry(), {}});
  CurrentY = pages_.back().Geometry.TopY();
  return true;
}

// NewPage runs only when there is no page yet.
bool TPdfCmp::EnsurePage() { return !pages_.empty() || NewPage(); }

double TPdfCmp::Width(std::string_view font, double size, std::string_view text) const {
  const auto& fonts = FontEncoding == TPdfTextEncoding::Windows1250 ? cp1250Fonts_ : winAnsiFonts_;
  return fonts.TextWidth(font, size, text);
}

std::string TPdfCmp::BuildDocument() const {
  return BuildPdfFile(pdfVersion_, pages_, pageSettings_.Geometry(), FontEncoding);
}

bool TPdfCmp::SaveDocument(std::string* error) const {
  if (pdfFileName_.empty()) {
    if (error) *error = "no file name set";
    return false;
  }
  return WriteFileAtomically(pdfFileName_, BuildDocument(), error);
}

}  // namespace kx5::pdf
