// The window's widgets against the toolkit-free layout table: the same names said,
// the same labels as buddies, each cell of a group's grid in its row and column.
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QLabel>
#include <set>

#include "WindowFixture.h"
#include "layout/WindowLayout.h"

namespace kx5 {
namespace {

using LayoutTableWindowTest = test::WindowFixture;

TEST_F(LayoutTableWindowTest, WindowIsBuiltAsTheTableSays) {
  const layout::WindowLayout& table = layout::MainWindowLayout();
  for (const auto& [name, said] : layout::SpokenNames(table, main)) {
    auto* w = qobject_cast<QWidget*>(window.view().objectFor(*main.find(name)));
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->accessibleName().toStdString(), said) << name;
  }
  // A label that names a row of fields ("IN1": on and off) leads to one of them.
  std::map<std::string, std::set<QWidget*>> named;
  for (const auto& [field, label] : layout::LabelsOf(table, main))
    named[label].insert(widget(*main.find(field)));
  for (const auto& [label, fields] : named) {
    auto* l = widget<QLabel>(*main.find(label));
    if (!l) continue;  // a check box's caption names the field
    EXPECT_EQ(fields.count(l->buddy()), 1u) << label;
  }
  for (const layout::Area& area : table.areas) {
    if (layout::IsArea(area.name)) continue;  // the window's own columns are boxes, not grids
    for (const layout::Grid& grid : area.grids)
      for (const layout::Cell& cell : grid.cells) {
        QWidget* w = widget(*main.find(cell.name));
        ASSERT_NE(w, nullptr) << cell.name;
        QGridLayout* in = nullptr;
        for (QGridLayout* g : w->parentWidget()->findChildren<QGridLayout*>())
          if (g->indexOf(w) >= 0) in = g;
        if (!in) continue;  // a tab's page, a spin button's arrows: placed by their own widget
        int row, col, rowSpan, colSpan;
        in->getItemPosition(in->indexOf(w), &row, &col, &rowSpan, &colSpan);
        EXPECT_EQ((std::array{row, col, rowSpan, colSpan}),
                  (std::array{cell.row, cell.col, cell.rowSpan, cell.colSpan}))
            << cell.name << " in " << area.name;
      }
  }
}

}  // namespace
}  // namespace kx5
