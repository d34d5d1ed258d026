/*
 * Lays a log out through a TPdfCmp writer and saves it under the given path. The overload with two
 * line lists wraps them with empty colour lists, so every line is black, and passes on to the
 * other. That one sets paper, margins and fonts before the first page, then writes the heading
 * lines one by one and the body in one call. SaveDocument is reached only when everything fitted
 * and the path is not empty.
 */
#include "pdf/PdfLogExport.h"

#include "pdf/PdfCmp.h"
#include "platform/FileAccess.h"

namespace kx5::pdf {

namespace {
// Small enough for a full device log (4095 records and the closing line) to
// fit in the writer's 50 pages.
constexpr double kMarginMm = 15;
constexpr std::uint8_t kHeadingSize = 9;
constexpr std::uint8_t kBodySize = 7;
// Font resource names, the same that PdfFontResource gives for the sans faces.
constexpr const char* kHelvetica = "F1";
constexpr const char* kHelveticaBold = "F2";
}  // namespace

bool ExportLogPdf(const std::filesystem::path& path, const std::vector<std::string>& headerLines,
                  const std::vector<std::string>& bodyLines, std::string* error) {
  return ExportLogPdf(path, PdfLogLines{headerLines, bodyLines, {}, {}}, error);
}

bool ExportLogPdf(const std::filesystem::path& path, const PdfLogLines& lines, std::string* error) {
  TPdfCmp pdf;
  pdf.FontEncoding = TPdfTextEncoding::Windows1250;
  pdf.PageSettings().SetPageSize(TPaper::A4);
  pdf.PageSettings().SetOrientation(TPdfOrientation::PdfPortrait);
  pdf.SetMargins(kMarginMm, kMarginMm, kMarginMm, kMarginMm);
  pdf.HeadingFont = kHelveticaBold;
  pdf.HeadingSize = kHeadingSize;
  pdf.BodyFont = kHelvetica;
  pdf.BodySize = kBodySize;
  pdf.NewPage();

  // Once one call reports no room, the short circuit skips every later write, the body included.
  bool fits = true;
  for (std::size_t i = 0; i < lines.heading.size(); ++i) {
    const std::string& line = lines.heading[i];
    // An empty header line still takes its line, as in the log view.
    fits = fits && pdf.WriteParagraphs(line.empty() ? std::string(" ") : line, {},
                                       i < lines.headingColors.size() ? lines.headingColors[i] : clBlack, {});
  }
  // The heading is empty here, so clBlack colours nothing.
  fits = fits && pdf.WriteParagraphs({}, lines.body, clBlack, lines.bodyColors);
  if (!fits) {
    if (error) {
      *error = "the log does not fit in " + std::to_string(TPdfCmp::kMaxPages) + " pages";
    }
    return false;
  }

  pdf.SetPdfFileName(PathToUtf8(path));
  if (path.empty()) {
    if (error) *error = "no file name given";
    return false;
  }
  return pdf.SaveDocument(error);
}

}  // namespace kx5::pdf
