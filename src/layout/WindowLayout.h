#pragma once
// Where every control of a window sits, as plain data that each front-end draws
// with its own toolkit: areas (a group, a tab's page, a part of the window) hold
// grids of cells, stacked top to bottom; a cell places a control, or another
// area, by row and column with its spans. Labels are cells like any other: a
// field is named after the label left of it, or the one its cell names, and in
// a grid whose first row heads the columns after that header too.
//
// The order of the cells is the order Tab walks them, area by area as the
// window lists its areas for Tab.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "controls/Control.h"

namespace kx5::layout {

// Window areas that are no control of the model start with this character.
inline constexpr char kAreaMark = '@';
inline bool IsArea(std::string_view name) { return !name.empty() && name.front() == kAreaMark; }

// Where a control that keeps its own width sits across its cell (one that fills it ignores this).
enum class Align { Start, Centre, End };

struct Cell {
  Cell(std::string name_, int row_, int col_, int rowSpan_ = 1, int colSpan_ = 1, std::string label_ = {})
      : name(std::move(name_)),
        row(row_),
        col(col_),
        rowSpan(rowSpan_),
        colSpan(colSpan_),
        label(std::move(label_)) {}
  std::string name;  // a control of the window's form, or an area
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
  std::string label;  // the control that names this one, when not the label just left of it
  Align align = Align::Start;
};

struct Grid {
  std::vector<Cell> cells;
  bool headerRow = false;  // row 0 holds the columns' captions
  std::string prefix;      // said before each field's name ("OUT1 ")
  // Rows and columns that take the room left over, with their shares.
  std::map<int, int> rowStretch, colStretch;
  // A column kept free at least this wide (pixels at 96 dpi), as a gap between two halves.
  std::map<int, int> colMinimum;
  // The room between columns and between rows (pixels at 96 dpi), when not the window's usual.
  int columnGap = -1, rowGap = -1;
  // A table of check boxes (the notification matrix): its captions head rows and columns
  // rather than lead to one box, and the arrow keys move through it by row and column.
  bool matrix = false;
};

struct Area {
  Area(std::string name_, std::vector<Grid> grids_, bool stretchAfter_ = false, bool scrolls_ = false)
      : name(std::move(name_)), grids(std::move(grids_)), stretchAfter(stretchAfter_), scrolls(scrolls_) {}
  std::string name;  // a group, a page, a spin button's box, or an area of the window
  std::vector<Grid> grids;
  bool stretchAfter = false;  // the room below the last grid stays empty
  bool scrolls = false;       // shows a scroll bar when the window is too small for it
};

struct WindowLayout {
  std::string form;
  std::string root;  // the area that fills the window
  std::vector<Area> areas;
  // Top-level areas and groups in the order Tab goes through them.
  std::vector<std::string> tabOrder;
  // The pages of each tab control, in their order.
  std::map<std::string, std::vector<std::string>> pages;
  // Controls shown in the window's status bar, and the one that takes the room left.
  std::vector<std::string> statusBar;
  std::string statusBarFill;
  // Controls outside the tab order's groups that Tab reaches straight after another control.
  std::map<std::string, std::string> tabAfter;
  // The letter marked in a caption for Alt (a menu's, a button's, a tab's).
  std::map<std::string, char> mnemonics;
  // Names a screen reader says that no label beside the control gives.
  std::map<std::string, std::string> spoken;
  // Text whose width changes while the program runs: its place is as wide as this.
  std::map<std::string, std::string> widestText;
  // The widest text of fields that have no length limit of their own.
  std::map<std::string, std::string> fieldSample;
  // Menu items that show a state of their own (a tick).
  std::vector<std::string> checkableItems;

  const Area* area(std::string_view name) const;
};

// The main window, and the small windows by their form's name (null for one that has none).
const WindowLayout& MainWindowLayout();
const WindowLayout* DialogLayout(std::string_view form);

// Every name placed by the layout's cells, areas included, in tab order.
std::vector<std::string> PlacedNames(const WindowLayout& layout);

// The label a control is named by in the layout (its buddy), or empty.
std::map<std::string, std::string> LabelsOf(const WindowLayout& layout, const Form& form);

// What a screen reader says for each placed control of `form` that a user works
// (fields, boxes, buttons, tabs, spin buttons): the layout's own names, a
// configuration field's words from the field table, else its label, else its
// caption, else its tip.
std::map<std::string, std::string> SpokenNames(const WindowLayout& layout, const Form& form);

// A caption as it is said: without the trailing colon and blanks.
std::string Spoken(std::string_view caption);

// Every text a field of a closed range of values shows (the temperature settings, each byte
// as it is shown): such a field is as wide as the widest of them. Empty for other fields.
std::vector<std::string> FieldValueTexts(std::string_view name);

}  // namespace kx5::layout
