#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "pdf/PdfBaseFonts.h"
#include "pdf/PdfDefinition.h"

namespace kx5::pdf {

// One page of the document: the geometry it was laid out with and the lines
// of its content stream (without line ends).
struct TPdfPage {
  TPdfPageGeometry Geometry;
  std::vector<std::string> Contents;
};

// Object numbers, fixed by the order in which objects are written: the 14
// fonts, the catalog, the outlines, the page tree, a page and contents pair
// per page, and the font resources last.
inline constexpr int kCatalogObject = kStandardFontCount + 1;
inline constexpr int kOutlinesObject = kCatalogObject + 1;
inline constexpr int kPagesObject = kOutlinesObject + 1;
inline constexpr int PageObject(int pageIndex) { return kPagesObject + 1 + 2 * pageIndex; }
inline constexpr int ContentsObject(int pageIndex) { return PageObject(pageIndex) + 1; }
inline constexpr int FontResourcesObject(int pageCount) { return PageObject(pageCount); }

// The complete file: header, objects, cross-reference table and trailer,
// every line ended by CR LF. The media box of every page is mediaBox's.
std::string BuildPdfFile(std::string_view pdfVersion, const std::vector<TPdfPage>& pages,
                         const TPdfPageGeometry& mediaBox, TPdfTextEncoding encoding);

}  // namespace kx5::pdf
