/*
 * Draws page items through GDI onto a device context, at a scale and origin the caller picks, and
 * prints lists of pages the same way. PaintPage makes one Painter per page and std::visit hands it
 * the items in order, so later ones cover earlier ones. The Painter notes the context's font, pen
 * and brush at the start and puts them back at the end. PrintPages wraps this in a print job and
 * works out scale and origin from the printer's metrics.
 */
#include "win32/PagePainter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>

#include "win32/Text.h"

namespace kx5::win32 {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }
COLORREF Ref(Color c) { return RGB(c.r, c.g, c.b); }

// The visitor for a page's items, one overload per kind; a new kind in PageItem does not compile
// until it has one here. Pens and brushes live for one item, fonts until the painter goes.
class Painter {
 public:
  Painter(HDC dc, double scale, POINT origin) : dc_(dc), scale_(scale), origin_(origin) {
    SetBkMode(dc_, TRANSPARENT);
    // With baseline alignment the y given to TextOutW is the line the letters stand on, so runs of
    // different sizes at one y line up.
    SetTextAlign(dc_, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    oldFont_ = GetCurrentObject(dc_, OBJ_FONT);
    oldPen_ = GetCurrentObject(dc_, OBJ_PEN);
    oldBrush_ = GetCurrentObject(dc_, OBJ_BRUSH);
  }
  ~Painter() {
    // The old font goes back first: a font still selected into a context must not be deleted.
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    for (auto& [key, font] : fonts_) DeleteObject(font);
  }
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  POINT at(PagePoint p) const { return {origin_.x + Round(p.x * scale_), origin_.y + Round(p.y * scale_)}; }

  void operator()(const TextRun& t) {
    SelectObject(dc_, font(t.font, t.size));
    SetTextColor(dc_, Ref(t.color));
    const std::wstring text = Wide(t.text);
    const POINT p = at(t.at);
    TextOutW(dc_, p.x, p.y, text.c_str(), static_cast<int>(text.size()));
  }
  void operator()(const PageLine& l) {
    HPEN pen = makePen(l.width, l.color, l.dashed);
    SelectObject(dc_, pen);
    const POINT a = at(l.from), b = at(l.to);
    MoveToEx(dc_, a.x, a.y, nullptr);
    LineTo(dc_, b.x, b.y);
    SelectObject(dc_, oldPen_);
    DeleteObject(pen);
  }
  void operator()(const PageRect& r) {
    // Both corners are rounded, not the width: x 10.4 and width 10.4 at scale 1 give 10 to 21, and
    // a neighbour starting at 20.8 starts at 21 too, without a gap.
    const POINT a = at({r.x, r.y}), b = at({r.x + r.width, r.y + r.height});
    if (r.filled) {
      HBRUSH brush = CreateSolidBrush(Ref(r.fill));
      RECT box{a.x, a.y, b.x, b.y};
      FillRect(dc_, &box, brush);
      DeleteObject(brush);
    }
    if (r.framed) {
      HPEN pen = makePen(r.lineWidth, r.frame, false);
      SelectObject(dc_, pen);
      // The hollow brush keeps the frame from painting over the fill just made.
      SelectObject(dc_, GetStockObject(NULL_BRUSH));
      Rectangle(dc_, a.x, a.y, b.x, b.y);
      SelectObject(dc_, oldPen_);
      SelectObject(dc_, oldBrush_);
      DeleteObject(pen);
    }
  }
  void operator()(const PagePolyline& l) {
    if (l.points.empty()) return;
    std::vector<POINT> points;
    points.reserve(l.points.size());
    for (const PagePoint& p : l.points) points.push_back(at(p));
    HPEN pen = makePen(l.width, l.color, false);
    SelectObject(dc_, pen);
    HBRUSH brush = nullptr;
    if (l.closed) {
      brush = l.filled ? CreateSolidBrush(Ref(l.color)) : nullptr;
      // Polygon fills with whatever brush is selected, so an unfilled outline needs the hollow
      // one.
      SelectObject(dc_, brush ? static_cast<HGDIOBJ>(brush) : GetStockObject(NULL_BRUSH));
      Polygon(dc_, points.data(), static_cast<int>(points.size()));
    } else {
      Polyline(dc_, points.data(), static_cast<int>(points.size()));
    }
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen);
    if (brush) DeleteObject(brush);
  }
  void operator()(const PageCircle& c) {
    const POINT m = at(c.centre);
    const int r = std::max(1, Round(c.radius * scale_));
    HPEN pen = makePen(0, c.color, false);
    HBRUSH brush = CreateSolidBrush(Ref(c.color));
    SelectObject(dc_, pen);
    SelectObject(dc_, brush);
    // Ellipse leaves out the right and bottom edges of its box; the extra 1 centres the dot on m,
    // 3 pixels across for r = 1.
    Ellipse(dc_, m.x - r, m.y - r, m.x + r + 1, m.y + r + 1);
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    DeleteObject(pen);
    DeleteObject(brush);
  }

 private:
  HPEN makePen(double width, Color color, bool dashed) const {
    // Never thinner than a pixel, so width 0 means a hairline. The caller deletes the pen, after
    // deselecting it.
    const auto w = static_cast<DWORD>(std::max(1, Round(width * scale_)));
    LOGBRUSH brush{BS_SOLID, Ref(color), 0};
    const DWORD style = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER | (dashed ? PS_USERSTYLE : PS_SOLID);
    // A dash and its gap three and two line widths long, as the PDF draws them.
    const DWORD dashes[] = {3 * w, 2 * w};
    return ExtCreatePen(style, w, &brush, dashed ? 2 : 0, dashed ? dashes : nullptr);
  }
  HFONT font(PageFont face, double size) {
    const int height = std::max(1, Round(size * scale_));
    // A first use inserts a null handle, filled in below. The key is the height in pixels, so
    // sizes that round alike share a font.
    HFONT& f = fonts_[{face, height}];
    if (!f) {
      // Helvetica's widths are Arial's; the PDF's mono face is Courier-Bold.
      f = CreateFontW(-height, 0, 0, 0, face == PageFont::Sans ? FW_NORMAL : FW_BOLD, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                      face == PageFont::Mono ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | FF_SWISS,
                      face == PageFont::Mono ? L"Courier New" : L"Arial");
    }
    return f;
  }

  HDC dc_;
  double scale_;
  POINT origin_;
  HGDIOBJ oldFont_, oldPen_, oldBrush_;
  std::map<std::pair<PageFont, int>, HFONT> fonts_;
};

}  // namespace

void PaintPage(HDC dc, const Page& page, double scale, POINT origin) {
  Painter painter(dc, scale, origin);
  for (const PageItem& item : page.items) std::visit(painter, item);
}

// False when the job or a page could not be started or a page not ended. The context stays the
// caller's.
bool PrintPages(HDC dc, const std::wstring& jobName, const std::vector<Page>& pages) {
  DOCINFOW info{};
  info.cbSize = sizeof info;
  info.lpszDocName = jobName.c_str();
  if (StartDocW(dc, &info) <= 0) return false;
  // The printable area, and where the sheet's corner lies outside it.
  const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
  const int offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX), offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const double dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  bool ok = true;
  for (const Page& page : pages) {
    if (StartPage(dc) <= 0) {
      ok = false;
      break;
    }
    // The page at its size where it fits; a sheet smaller than the page takes it scaled down.
    double scale = std::min(dpiX, dpiY) / 72;
    // A page without a size keeps the plain scale, which also avoids dividing by zero.
    if (page.width > 0 && page.height > 0)
      scale = std::min({scale, (width + offsetX) / page.width, (height + offsetY) / page.height});
    // Device coordinates start at the printable area's corner, so the page's origin is moved back
    // to the sheet's. At 600 dpi with an offset of 100, x = 72 lands at 600 - 100 = 500, one inch
    // from the paper's edge.
    PaintPage(dc, page, scale, {-offsetX, -offsetY});
    if (EndPage(dc) <= 0) {
      ok = false;
      break;
    }
  }
  // One failed page drops the whole job instead of ending it as complete.
  if (ok) {
    EndDoc(dc);
  } else {
    AbortDoc(dc);
  }
  return ok;
}

}  // namespace kx5::win32
