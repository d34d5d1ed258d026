#pragma once
// A printed page as plain drawing: text runs, lines, rectangles, polylines and
// circles in the order they are painted, in points from the page's top left
// corner (y grows downwards). The core lays a document out once against
// `TextMetrics`; the PDF writer and a toolkit's painter only draw the pages.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Color.h"

namespace kx5 {

// The three faces a page uses; each front-end maps them to fonts of the same widths.
enum class PageFont : std::uint8_t { Sans, SansBold, Mono };

struct PagePoint {
  double x = 0, y = 0;
  friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

// A text on one line, its baseline starting at `at`. UTF-8.
struct TextRun {
  PagePoint at;
  PageFont font = PageFont::Sans;
  double size = 10;
  Color color = clBlack;
  std::string text;
};

struct PageLine {
  PagePoint from, to;
  double width = 1;
  Color color = clBlack;
  bool dashed = false;
};

struct PageRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool filled = false, framed = true;
  Color fill = clBlack, frame = clBlack;
  double lineWidth = 0.5;
};

// Open or closed (a polygon); a closed one may be filled in its line's colour.
struct PagePolyline {
  std::vector<PagePoint> points;
  double width = 1;
  Color color = clBlack;
  bool closed = false, filled = false;
};

struct PageCircle {
  PagePoint centre;
  double radius = 1;
  Color color = clBlack;  // filled and framed in it
};

using PageItem = std::variant<TextRun, PageLine, PageRect, PagePolyline, PageCircle>;

struct Page {
  double width = 0, height = 0;  // points
  std::vector<PageItem> items;   // in painting order

  void addText(PagePoint at, PageFont font, double size, Color color, std::string text) {
    TextRun run;
    run.at = at;
    run.font = font;
    run.size = size;
    run.color = color;
    run.text = std::move(text);
    items.emplace_back(std::move(run));
  }
};

// A4 in points.
inline constexpr double kA4Width = 210 / 25.4 * 72, kA4Height = 297 / 25.4 * 72;

// How wide a text is set; every front-end draws with fonts of these widths.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual double width(PageFont font, double size, std::string_view utf8) const = 0;
};

}  // namespace kx5
