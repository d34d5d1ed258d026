#pragma once
// A window's widgets built from its layout table (src/layout), the one the Win32 window is
// drawn from too: an area is a widget whose grids are grid layouts (stacked in a column when
// it has more than one), a cell a widget in its row and column with its spans, a tab control's
// pages its tabs, a scrolling area a scroll area. Every widget of a control is named after it
// (the binder finds it by that name), said by the table's spoken name and reached by its letter;
// the fields' widths come from what they can hold.
#include <QScrollArea>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "layout/WindowLayout.h"

class QGridLayout;

namespace kx5 {

class TableLayout {
 public:
  // Makes the widget of a control that is no plain widget of its kind (the log's chart); null
  // for the usual one.
  using Maker = std::function<QWidget*(const Control&, QWidget* parent)>;

  TableLayout(Form& form, const layout::WindowLayout& table, Maker make = {});

  // The root area's grids into `root`; then the names a screen reader says, the labels'
  // buddies and the tab order.
  void build(QWidget* root);
  // A control's widget made outside the grids (the status bar's), named and sized like the rest.
  QWidget* widget(const std::string& name, QWidget* parent);

  // The widget of a control or of an area, once built; null for one the table does not place.
  QWidget* widgetOf(const std::string& name) const;
  // The area that scrolls, and the root grid's other cell: the part of the window that stays.
  QScrollArea* scrolling() const { return scroll_; }
  QWidget* staying() const;
  // The root area's layout.
  QLayout* rootLayout() const { return root_->layout(); }

  // In a small window every control keeps its place, shown or not: the window does not jump.
  bool keepAllPlaces = false;

 private:
  void fill(const layout::Area& area, QWidget* w);
  // The area's grids as a layout of `parent`'s widgets.
  QLayout* arrange(const layout::Area& area, QWidget* parent);
  void fillGrid(const layout::Grid& grid, QGridLayout* into, QWidget* parent);
  QWidget* place(const std::string& name, QWidget* parent);
  void nameAndChain();
  Control& control(const std::string& name) const;

  Form& form_;
  const layout::WindowLayout& table_;
  Maker make_;
  std::map<std::string, QWidget*> made_;
  std::vector<QGridLayout*> matrices_;
  QScrollArea* scroll_ = nullptr;
  QWidget* root_ = nullptr;
};

}  // namespace kx5
