/*
 * Works in two directions over one layout table: sizes are gathered from the controls upwards,
 * then rectangles are handed down from the window. Going up, `natural` recurses through pages,
 * areas and grids, and `Solve` turns the sizes of a grid's cells into column widths or row
 * heights. Going down, `placeName` records a rectangle and `placeArea` solves each grid again, has
 * `Distribute` fit it to the room there is and `Offsets` find where each track starts. No result
 * is kept between calls, so each placement measures anew through the two callbacks.
 */
#include "layout/Arrange.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace kx5::layout {

namespace {

// The columns (or rows) of a grid: their sizes and which of them hold a cell.
struct Tracks {
  std::vector<int> size;
  std::vector<bool> used;
};

// `cellSize[i]` belongs to `grid.cells[i]`. A track named only by a stretch factor gets size 0 and
// stays unused: it takes no gap, yet `Distribute` can give it room, which is how a grid keeps an
// empty column or row for the space left over.
Tracks Solve(const Grid& grid, bool columns, const std::vector<int>& cellSize, int gap) {
  int count = 0;
  for (const Cell& c : grid.cells) count = std::max(count, columns ? c.col + c.colSpan : c.row + c.rowSpan);
  const auto& stretch = columns ? grid.colStretch : grid.rowStretch;
  for (const auto& [index, share] : stretch) count = std::max(count, index + 1);
  if (columns)
    for (const auto& [index, width] : grid.colMinimum) count = std::max(count, index + 1);
  Tracks t{std::vector<int>(count, 0), std::vector<bool>(count, false)};
  if (columns)
    for (const auto& [index, width] : grid.colMinimum) {
      t.size[index] = width;
      t.used[index] = true;
    }
  // Single cells first, then spanned ones widen the last track they span.
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < grid.cells.size(); ++i) {
      const Cell& c = grid.cells[i];
      const int first = columns ? c.col : c.row, span = columns ? c.colSpan : c.rowSpan;
      for (int k = first; k < first + span; ++k) t.used[k] = true;
      if ((span == 1) != (pass == 0)) continue;
      int have = 0;
      // The gaps inside a span count as room the cell already has. With tracks of 30 and 20 and a
      // gap of 4, a cell of 70 across both finds 54, so the second track grows by 16 to 36.
      for (int k = first; k < first + span; ++k) have += t.size[k] + (k > first ? gap : 0);
      if (cellSize[i] > have) t.size[first + span - 1] += cellSize[i] - have;
    }
  return t;
}

int Total(const Tracks& t, int gap) {
  int total = 0, used = 0;
  for (std::size_t k = 0; k < t.size.size(); ++k) {
    total += t.size[k];
    used += t.used[k] ? 1 : 0;
  }
  return total + std::max(0, used - 1) * gap;
}

// Shares `extra` among the tracks by their stretch, or evenly among the used ones. Room
// missing (a negative `extra`) is taken from the stretching tracks alone, none below nothing:
// a scrolling area gives up its room, the fields beside it keep theirs.
void Distribute(Tracks& t, int extra, const std::map<int, int>& stretch) {
  if (extra < 0) {
    int missing = -extra;
    for (const auto& [index, share] : stretch) {
      if (share <= 0 || index >= static_cast<int>(t.size.size())) continue;
      const int taken = std::min(missing, t.size[index]);
      t.size[index] -= taken;
      missing -= taken;
    }
    return;
  }
  if (extra == 0 || t.size.empty()) return;
  std::vector<int> share(t.size.size(), 0);
  // Fits, because `Solve` made the tracks reach past the highest stretch index.
  for (const auto& [index, s] : stretch) share[index] = s;
  if (std::accumulate(share.begin(), share.end(), 0) == 0)
    for (std::size_t k = 0; k < share.size(); ++k) share[k] = t.used[k] ? 1 : 0;
  const int shares = std::accumulate(share.begin(), share.end(), 0);
  if (shares == 0) return;
  int given = 0, last = 0;
  for (std::size_t k = 0; k < share.size(); ++k)
    if (share[k]) {
      // Whole pixels only: 11 shared 3 to 2 gives 6 and 4, and the pixel left goes to the last
      // track with a share.
      const int part = extra * share[k] / shares;
      t.size[k] += part;
      given += part;
      last = static_cast<int>(k);
    }
  t.size[last] += extra - given;  // what rounding left
}

// Where each track starts.
std::vector<int> Offsets(const Tracks& t, int start, int gap) {
  // One entry more than there are tracks: the last is the end of the grid. Sizes 30, 0 (unused)
  // and 20 from 6 with a gap of 4 start at 6, 36 and 40 and end at 60, so an unused track adds no
  // second gap.
  std::vector<int> at(t.size.size() + 1, start);
  int pos = start;
  bool any = false;
  for (std::size_t k = 0; k < t.size.size(); ++k) {
    if (t.used[k] && any) pos += gap;
    at[k] = pos;
    pos += t.size[k];
    any = any || t.used[k];
  }
  at[t.size.size()] = pos;
  return at;
}

}  // namespace

// Only a reference to `layout` is kept, so the table must outlive the arrangement.
Arrangement::Arrangement(const WindowLayout& layout, std::function<Leaf(const std::string&)> measure,
                         std::function<Frame(const std::string&)> frame, Spacing spacing)
    : layout_(layout), measure_(std::move(measure)), frame_(std::move(frame)), spacing_(spacing) {}

int Arrangement::margin(const std::string& area) const {
  // A part of the window is no box of its own: its grids reach its edges.
  return IsArea(area) && area != layout_.root ? 0 : spacing_.margin;
}

Spacing Arrangement::gridSpacing(const Grid& grid) const {
  // A gap of 0 is a setting of its own (the notification matrix's rows touch); only a negative one
  // takes the default.
  return {spacing_.margin, grid.columnGap >= 0 ? grid.columnGap : spacing_.column,
          grid.rowGap >= 0 ? grid.rowGap : spacing_.row};
}

Size Arrangement::natural(const std::string& name) const {
  // Asked for every name, plain controls too, though their answer is not used. The names must form
  // a tree: an area placed inside itself would recurse without end.
  const Frame f = frame_(name);
  Size inner;
  if (auto pages = layout_.pages.find(name); pages != layout_.pages.end()) {
    for (const std::string& page : pages->second) {
      const Size s = natural(page);
      // Width and height each come from the page that needs most, so the tab control has room for
      // any page.
      inner = {std::max(inner.w, s.w), std::max(inner.h, s.h)};
    }
  } else if (const Area* area = layout_.area(name)) {
    inner = areaNatural(*area);
  } else {
    return measure_(name).size;
  }
  return {inner.w + f.left + f.right, inner.h + f.top + f.bottom};
}

Size Arrangement::areaNatural(const Area& area) const {
  Size s;
  for (std::size_t i = 0; i < area.grids.size(); ++i) {
    const Size g = gridNatural(area.grids[i]);
    s.w = std::max(s.w, g.w);
    // Stacked grids stand the column spacing apart; `placeArea` must use the same one for its
    // total to agree.
    s.h += g.h + (i > 0 ? spacing_.column : 0);
  }
  const int m = margin(area.name);
  return {s.w + 2 * m, s.h + 2 * m};
}

Size Arrangement::gridNatural(const Grid& grid) const {
  const Spacing sp = gridSpacing(grid);
  std::vector<int> widths, heights;
  for (const Cell& c : grid.cells) {
    const Size s = natural(c.name);
    widths.push_back(s.w);
    heights.push_back(s.h);
  }
  return {Total(Solve(grid, true, widths, sp.column), sp.column),
          Total(Solve(grid, false, heights, sp.row), sp.row)};
}

std::map<std::string, Rect> Arrangement::place(Rect window) const {
  std::map<std::string, Rect> out;
  placeName(layout_.root, window, out, true);
  return out;
}

std::map<std::string, Rect> Arrangement::placeContent(const std::string& name, Size viewport) const {
  std::map<std::string, Rect> out;
  const Size s = natural(name);
  // Never smaller than its natural size: the content is not squeezed into a small viewport, it
  // reaches beyond it. `intoScroll` lets `placeName` enter the area it stops at elsewhere.
  placeName(name, {0, 0, std::max(s.w, viewport.w), std::max(s.h, viewport.h)}, out, true);
  out.erase(name);
  return out;
}

void Arrangement::placeName(const std::string& name, Rect r, std::map<std::string, Rect>& out,
                            bool intoScroll) const {
  out[name] = r;
  const Area* area = layout_.area(name);
  auto pages = layout_.pages.find(name);
  if (!area && pages == layout_.pages.end()) return;
  if (area && area->scrolls && !intoScroll) return;
  const Frame f = frame_(name);
  const Rect inner{r.x + f.left, r.y + f.top, std::max(0, r.w - f.left - f.right),
                   std::max(0, r.h - f.top - f.bottom)};
  if (pages != layout_.pages.end()) {
    // The pages share one rectangle, as one shows at a time.
    for (const std::string& page : pages->second) placeName(page, inner, out, false);
    return;
  }
  placeArea(*area, inner, out);
}

void Arrangement::placeArea(const Area& area, Rect inner, std::map<std::string, Rect>& out) const {
  const int m = margin(area.name);
  Rect content{inner.x + m, inner.y + m, std::max(0, inner.w - 2 * m), std::max(0, inner.h - 2 * m)};
  // The grids one below the other; the height left goes to the grid with stretching
  // rows (else the last), unless the area keeps it empty below them.
  std::vector<int> heights;
  int total = 0;
  // Without a grid there is none to grow, and the size less one below would wrap round.
  if (area.grids.empty()) return;
  std::size_t grows = area.grids.size();
  for (std::size_t i = 0; i < area.grids.size(); ++i) {
    heights.push_back(gridNatural(area.grids[i]).h);
    total += heights.back() + (i > 0 ? spacing_.column : 0);
    // The size of `grids` stands for "none found yet", so the first grid with stretching rows
    // wins.
    if (!area.grids[i].rowStretch.empty() && grows == area.grids.size()) grows = i;
  }
  if (grows == area.grids.size()) grows = area.grids.size() - 1;
  if (!area.stretchAfter && content.h > total) heights[grows] += content.h - total;
  int y = content.y;
  for (std::size_t i = 0; i < area.grids.size(); ++i) {
    const Grid& grid = area.grids[i];
    const Spacing sp = gridSpacing(grid);
    std::vector<int> widths, cellHeights;
    for (const Cell& c : grid.cells) {
      const Size s = natural(c.name);
      widths.push_back(s.w);
      cellHeights.push_back(s.h);
    }
    Tracks cols = Solve(grid, true, widths, sp.column);
    Tracks rows = Solve(grid, false, cellHeights, sp.row);
    Distribute(cols, content.w - Total(cols, sp.column), grid.colStretch);
    Distribute(rows, heights[i] - Total(rows, sp.row), grid.rowStretch);
    const std::vector<int> x = Offsets(cols, content.x, sp.column);
    const std::vector<int> top = Offsets(rows, y, sp.row);
    for (std::size_t k = 0; k < grid.cells.size(); ++k) {
      const Cell& c = grid.cells[k];
      // From the start of the first spanned track to the end of the last, the gaps between them
      // included.
      const int cellW = x[c.col + c.colSpan - 1] + cols.size[c.col + c.colSpan - 1] - x[c.col];
      const int cellH = top[c.row + c.rowSpan - 1] + rows.size[c.row + c.rowSpan - 1] - top[c.row];
      Rect cell{x[c.col], top[c.row], cellW, cellH};
      // A box takes its whole cell, whatever its alignment; only plain controls are fitted inside
      // theirs.
      const bool box = layout_.area(c.name) || layout_.pages.count(c.name);
      if (!box) {
        const Leaf leaf = measure_(c.name);
        if (!leaf.fillsWidth) {
          cell.w = std::min(cellW, leaf.size.w);
          if (c.align == Align::Centre) cell.x += (cellW - cell.w) / 2;
          if (c.align == Align::End) cell.x += cellW - cell.w;
        }
        if (!leaf.fillsHeight) {
          cell.h = std::min(cellH, leaf.size.h);
          cell.y += (cellH - cell.h) / 2;
        }
      }
      placeName(c.name, cell, out, false);
    }
    y += heights[i] + spacing_.column;
  }
}

}  // namespace kx5::layout
