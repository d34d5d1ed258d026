// Grids turned into rectangles: sizes, spans, stretches, frames and scrolling areas,
// on a small table worked out by hand and on the main window's own table.
#include <gtest/gtest.h>

#include "layout/Arrange.h"
#include "support/MainBench.h"

namespace kx5::layout {
namespace {

// "@w": a label and a field over a group that spans both columns and holds two buttons; the
// second column and the group's second column stretch.
WindowLayout Small() {
  WindowLayout w;
  w.root = "@w";
  Grid top;
  top.cells = {{"label", 0, 0}, {"field", 0, 1}, {"group", 1, 0, 1, 2}};
  top.rowStretch = {{1, 1}};
  top.colStretch = {{1, 1}};
  w.areas.push_back({"@w", {top}});
  Grid inside;
  inside.cells = {{"ok", 0, 0}, {"wide", 0, 1}};
  inside.colStretch = {{1, 1}};
  w.areas.push_back({"group", {inside}});
  return w;
}

Leaf Measure(const std::string& name) {
  if (name == "label") return {{30, 10}};
  if (name == "field") return {{50, 20}};
  if (name == "ok") return {{40, 20}};
  return {{60, 20}, true};  // "wide" fills its cell's width
}

Frame GroupFrame(const std::string& name) { return name == "group" ? Frame{2, 12, 2, 2} : Frame{}; }

TEST(Arrange, GridsSizeAndPlaceTheirCells) {
  const WindowLayout w = Small();
  const Arrangement a(w, Measure, GroupFrame, Spacing{6, 4, 2});
  // Columns 30 and 50 (+4); the group: frame 4 + margins 12 + 40 + 4 + 60 = 120, wider than 84:
  // its span widens the second column. Rows 20 and 12 + 2 + 6 + 20 + 6 = 46.
  EXPECT_EQ(a.natural("group"), (Size{120, 46}));
  EXPECT_EQ(a.natural("@w"), (Size{6 + 120 + 6, 6 + 20 + 2 + 46 + 6}));
  // Twenty pixels more in width and height: the stretching column takes the width, the stretching row the
  // height.
  const auto at = a.place({0, 0, 152, 100});
  const struct {
    const char* name;
    Rect rect;
  } cases[] = {
      {"label", {6, 11, 30, 10}},   // row 0 is 20 high: the label centred in it
      {"field", {40, 6, 50, 20}},   // column 1 starts at 6 + 30 + 4
      {"group", {6, 28, 140, 66}},  // both columns, the stretching row takes the 20 left
      // Inside the frame and the margin, centred in the 40 pixels high row the group's 20 more give.
      {"ok", {14, 56, 40, 20}},
      {"wide", {58, 56, 80, 20}},  // the stretching column, filled: 140 - 4 - 12 - 40 - 4
  };
  for (const auto& c : cases) EXPECT_EQ(at.at(c.name), c.rect) << c.name;

  // Too narrow by 30: the stretching column inside the group gives up its room, the others keep theirs.
  const auto narrow = a.place({0, 0, 102, 80});
  EXPECT_EQ(narrow.at("group").w, 90);
  EXPECT_EQ(narrow.at("ok").w, 40);
  EXPECT_EQ(narrow.at("wide").w, 30);
}

// A table's own gaps, and cells that keep their width at their cell's centre or end (headers over
// narrow boxes, row captions against their row).
TEST(Arrange, GapsAndAlignmentsOfATable) {
  WindowLayout w;
  w.root = "@m";
  Grid table;
  table.cells = {{"long", 0, 0}, {"head", 0, 1}, {"short", 1, 0}, {"box", 1, 1}};
  table.cells[1].align = table.cells[3].align = Align::Centre;
  table.cells[2].align = Align::End;
  table.columnGap = 2;
  table.rowGap = 0;
  w.areas.push_back({"@m", {table}});
  const Arrangement a(
      w,
      [](const std::string& name) {
        const int width = name == "long" ? 40 : name == "head" ? 60 : name == "short" ? 20 : 10;
        return Leaf{{width, 10}};
      },
      [](const std::string&) { return Frame{}; }, Spacing{6, 4, 2});
  EXPECT_EQ(a.natural("@m"), (Size{6 + 40 + 2 + 60 + 6, 6 + 10 + 10 + 6}));
  const auto at = a.place({0, 0, 114, 32});
  EXPECT_EQ(at.at("head"), (Rect{48, 6, 60, 10}));
  EXPECT_EQ(at.at("short"), (Rect{26, 16, 20, 10}));  // against the end of its 40 pixels
  EXPECT_EQ(at.at("box"), (Rect{73, 16, 10, 10}));    // under the middle of its header
}

// Every control of the main window placed inside the rectangle of its area and clear of the
// cells beside it; the configuration groups within their scrolled panel.
TEST(Arrange, MainWindowCellsStayInsideTheirAreasAndApart) {
  test::MainBench b;
  b.start();
  const WindowLayout& w = MainWindowLayout();
  const Arrangement a(
      w,
      [](const std::string&) {
        return Leaf{{24, 12}};
      },
      [&](const std::string& name) {
        return b.main->find(name) ? Frame{2, 14, 2, 2} : Frame{};
      },
      Spacing{});
  const Size whole = a.natural(w.root);
  auto at = a.place({0, 0, whole.w, whole.h});
  ASSERT_TRUE(at.count("@groups"));
  for (auto& [name, r] : a.placeContent("@groups", {at["@groups"].w, at["@groups"].h})) at[name] = r;
  for (const Area& area : w.areas) {
    if (area.scrolls) continue;  // its content is placed apart, from (0, 0)
    ASSERT_TRUE(at.count(area.name)) << area.name;
    const Rect outer = at[area.name];
    for (const Grid& grid : area.grids)
      for (const Cell& cell : grid.cells) {
        const Rect r = at.at(cell.name);
        if (area.name != "@groups") {
          EXPECT_TRUE(r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w &&
                      r.y + r.h <= outer.y + outer.h)
              << cell.name << " leaves " << area.name;
        }
        for (const Cell& other : grid.cells) {
          if (&other == &cell) continue;
          const Rect o = at.at(other.name);
          const bool apart = r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y || o.y + o.h <= r.y;
          EXPECT_TRUE(apart) << cell.name << " overlaps " << other.name;
        }
      }
  }
}

}  // namespace
}  // namespace kx5::layout
