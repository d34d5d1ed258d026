/*
 * Turns pages of drawing items into PDF content streams and wraps them in a complete file.
 * PageContents visits the items in order and lets the item's type choose the Draw overload, which
 * appends its operators to a shared list of lines, with coordinates turned over by Flip. PagesPdf
 * gathers these streams for BuildPdfFile, and WritePagesPdf puts the result on disk.
 * PdfTextMetrics measures with the font names and encoding that text is drawn with, so that layout
 * and output agree.
 */
#include "pdf/PdfPages.h"

#include "pdf/PdfCmp.h"
#include "pdf/PdfFile.h"
#include "pdf/PdfNumber.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"

namespace kx5::pdf {

namespace {

// The result holds one Windows-1250 byte per character and is no longer UTF-8.
std::string Cp1250Text(std::string_view utf8) {
  const Bytes bytes = EncodeCp1250Lossy(utf8);
  return std::string(bytes.begin(), bytes.end());
}

std::string N(double v) { return FormatPdfNumber(v); }

// PDF colour components run from 0 to 1, so 128 becomes 0.50196. The kind is ignored: a system
// colour is drawn with its stored values.
std::string Rgb(Color c) { return N(c.r / 255.0) + " " + N(c.g / 255.0) + " " + N(c.b / 255.0); }

// A page's y grows downwards from its top, a PDF's upwards from its foot.
struct Flip {
  // The page height: at 842, a y of 100 becomes 742.
  double height;
  std::string operator()(PagePoint p) const { return N(p.x) + " " + N(height - p.y); }
};

// BT resets the text position, so Td places each run absolutely. Escaping comes after the
// encoding, on the bytes that go into the string.
void Draw(const TextRun& t, const Flip& flip, std::vector<std::string>& out) {
  out.push_back("BT /" + std::string(PdfFontResource(t.font)) + " " + N(t.size) + " Tf " + Rgb(t.color) +
                " rg " + flip(t.at) + " Td (" + EscapePdfString(Cp1250Text(t.text)) + ") Tj ET");
}

// q and Q keep the dash pattern from reaching later items. A dashed line of width 0.5 gets dashes
// of 1.5 and gaps of 1.
void Draw(const PageLine& l, const Flip& flip, std::vector<std::string>& out) {
  out.push_back("q " + N(l.width) + " w " +
                (l.dashed ? "[" + N(l.width * 3) + " " + N(l.width * 2) + "] 0 d " : "") + Rgb(l.color) +
                " RG " + flip(l.from) + " m " + flip(l.to) + " l S Q");
}

void Draw(const PageRect& r, const Flip& flip, std::vector<std::string>& out) {
  // "re" starts from the lower left corner, hence y + height: on a page 842 high, y 100 and height
  // 20 give 722.
  const std::string box = flip({r.x, r.y + r.height}) + " " + N(r.width) + " " + N(r.height) + " re";
  // The fill goes first, or it would cover the inner half of the frame.
  if (r.filled) out.push_back(Rgb(r.fill) + " rg " + box + " f");
  if (r.framed) out.push_back(N(r.lineWidth) + " w " + Rgb(r.frame) + " RG " + box + " S");
}

void Draw(const PagePolyline& p, const Flip& flip, std::vector<std::string>& out) {
  if (p.points.empty()) return;
  std::string path =
      N(p.width) + " w 1 j " + Rgb(p.color) + " RG " + Rgb(p.color) + " rg " + flip(p.points[0]) + " m";
  for (std::size_t i = 1; i < p.points.size(); ++i) path += " " + flip(p.points[i]) + " l";
  // "b" closes, fills and strokes, "s" closes and strokes, "S" leaves the path open; filled wins
  // over closed.
  path += p.filled ? " b" : p.closed ? " s" : " S";
  out.push_back(std::move(path));
}

void Draw(const PageCircle& c, const Flip& flip, std::vector<std::string>& out) {
  // Four Bezier quarters; k places their control points on the tangents.
  const double r = c.radius, k = 0.5523 * r, x = c.centre.x, y = c.centre.y;
  // Offsets are in page direction, so a positive dy points down: the path runs from the right
  // through bottom, left and top.
  const auto P = [&](double dx, double dy) { return flip({x + dx, y + dy}); };
  out.push_back("0.5 w " + Rgb(c.color) + " RG " + Rgb(c.color) + " rg " + P(r, 0) + " m " + P(r, k) + " " +
                P(k, r) + " " + P(0, r) + " c " + P(-k, r) + " " + P(-r, k) + " " + P(-r, 0) + " c " +
                P(-r, -k) + " " + P(-k, -r) + " " + P(0, -r) + " c " + P(k, -r) + " " + P(r, -k) + " " +
                P(r, 0) + " c b");
}

}  // namespace

double PdfTextMetrics::width(PageFont font, double size, std::string_view utf8) const {
  return fonts_.TextWidth(PdfFontResource(font), size, Cp1250Text(utf8));
}

const char* PdfFontResource(PageFont font) {
  switch (font) {
    case PageFont::SansBold:
      return "F2";
    case PageFont::Mono:
      return "F6";  // Courier's regular strokes are hairlines beside Helvetica
    case PageFont::Sans:
      break;
  }
  // Outside the switch, so that a value without a case also gets a font.
  return "F1";
}

std::vector<std::string> PageContents(const Page& page) {
  std::vector<std::string> out;
  out.reserve(page.items.size());
  const Flip flip{page.height};
  // Item order is painting order: later items cover earlier ones.
  for (const PageItem& item : page.items)
    std::visit([&](const auto& drawn) { Draw(drawn, flip, out); }, item);
  return out;
}

std::string PagesPdf(const std::vector<Page>& pages) {
  std::vector<TPdfPage> content;
  content.reserve(pages.size());
  // The geometry stays empty because BuildPdfFile takes the media box from its own argument.
  for (const Page& page : pages) content.push_back({{}, PageContents(page)});
  TPdfPageGeometry box;
  box.Width = pages.empty() ? kA4Width : pages.front().width;
  box.Height = pages.empty() ? kA4Height : pages.front().height;
  // 1.4: the drawing operators beyond text need no more, and every reader takes it.
  return BuildPdfFile("PDF-1.4", content, box, TPdfTextEncoding::Windows1250);
}

bool WritePagesPdf(const std::vector<Page>& pages, const std::string& file, std::string& why) {
  return WriteFileAtomically(file, PagesPdf(pages), &why);
}

}  // namespace kx5::pdf
