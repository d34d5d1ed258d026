#pragma once
// Pages of plain drawing (platform/Page.h) as a PDF: the text in the standard
// fonts Helvetica, Helvetica-Bold and Courier-Bold with a Windows-1250 encoding, so
// that Polish letters are searchable and copyable; lines, rectangles, polylines
// and circles as vector paths.
#include <string>
#include <vector>

#include "pdf/PdfBaseFonts.h"
#include "platform/Page.h"

namespace kx5::pdf {

// The widths of those fonts, for laying pages out that this writer draws. A
// character outside Windows-1250 is measured, and drawn, as "?".
class PdfTextMetrics : public TextMetrics {
 public:
  double width(PageFont font, double size, std::string_view utf8) const override;

 private:
  TPdfBaseFonts fonts_{TPdfTextEncoding::Windows1250};
};

// The resource name of a face: F1 Helvetica, F2 Helvetica-Bold, F6 Courier-Bold.
const char* PdfFontResource(PageFont font);

// The content stream of one page, line by line.
std::vector<std::string> PageContents(const Page& page);

// The whole file; every page takes the first page's size (A4 when there is none).
std::string PagesPdf(const std::vector<Page>& pages);

// Writes the file in one step: a file that cannot be written is left as it was, and `why` says why.
bool WritePagesPdf(const std::vector<Page>& pages, const std::string& file, std::string& why);

}  // namespace kx5::pdf
