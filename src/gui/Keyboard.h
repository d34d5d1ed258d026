#pragma once
// Keys the toolkit's own widgets do not give the window: the arrows through a
// grid of check boxes by row and column (a check box alone moves on along the
// tab chain, so Down went right), and a tab's Alt+letter that also takes the
// keyboard into its page (the chart lies far down the tab chain).
class QGridLayout;
class QTabWidget;

namespace kx5 {

// Up, Down, Left and Right move the focus to the next check box that way in the
// grid; at its edge the focus stays.
void ArrowKeysMoveThroughGrid(QGridLayout* grid);

// The check boxes of the grid are one stop for Tab, the arrows move inside and Space ticks:
// Tab reaches the box the focus was on last (at first the top left one) and leaves the grid
// from any box. Set once the tab order is chained, which passes by what takes no Tab.
void GridIsOneTabStop(QGridLayout* grid);

// A tab's Alt+letter shows its page and puts the focus on the page's first control.
void MnemonicFocusesPage(QTabWidget* tabs);

}  // namespace kx5
