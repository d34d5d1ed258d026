#pragma once
// Turns a window's layout table into rectangles, for a front-end whose toolkit
// places controls by coordinates (Win32). The front-end says how large each
// control wants to be and how much of an area its frame takes (a group's border
// and title, a tab control's tabs); the grids do the rest: each column as wide
// as its widest cell, each row as high as its highest, spanned cells widening
// their last column, the room left over shared by the stretch factors (evenly
// among the filled columns when a grid has none).
//
// An area that scrolls is placed as one rectangle, its viewport; its content is
// placed on its own (`placeContent`), at coordinates inside the scrolled panel.
#include <functional>
#include <map>
#include <string>

#include "layout/WindowLayout.h"

namespace kx5::layout {

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// What a control asks for: its size, and whether it fills its cell's width and height
// (a tab control, a log view) or keeps its size at the cell's left, centred in height.
struct Leaf {
  Size size;
  bool fillsWidth = false, fillsHeight = false;
};
// The room an area's own frame takes on each side.
struct Frame {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// In pixels: round a group's grids, between columns, between rows.
struct Spacing {
  int margin = 6, column = 4, row = 2;
};

class Arrangement {
 public:
  Arrangement(const WindowLayout& layout, std::function<Leaf(const std::string&)> measure,
              std::function<Frame(const std::string&)> frame, Spacing spacing);

  // What the control or area needs to show all it holds (a scrolling area: its whole content).
  Size natural(const std::string& name) const;
  // Every control and area inside the window's root area, placed in `window`.
  std::map<std::string, Rect> place(Rect window) const;
  // A scrolling area's content in a panel of the viewport's size or larger, from (0, 0).
  std::map<std::string, Rect> placeContent(const std::string& area, Size viewport) const;

 private:
  void placeName(const std::string& name, Rect r, std::map<std::string, Rect>& out, bool intoScroll) const;
  void placeArea(const Area& area, Rect inner, std::map<std::string, Rect>& out) const;
  Size gridNatural(const Grid& grid) const;
  Size areaNatural(const Area& area) const;
  Spacing gridSpacing(const Grid& grid) const;
  int margin(const std::string& area) const;

  const WindowLayout& layout_;
  std::function<Leaf(const std::string&)> measure_;
  std::function<Frame(const std::string&)> frame_;
  Spacing spacing_;
};

}  // namespace kx5::layout
