/*
 * Event filters that add keyboard movement to check box grids and tab pages without subclassing
 * the widgets. When both grid filters sit on the same boxes, one turns an arrow key into a focus
 * change and the other sees the resulting FocusIn and makes that box the Tab stop. The tab bar's
 * filter moves the focus into the page after a shortcut. The grid functions reach the boxes
 * present at the call, so the grid must be filled first.
 */
#include "gui/Keyboard.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>

namespace kx5 {

namespace {

class GridArrows : public QObject {
 public:
  GridArrows(QGridLayout* grid, QObject* parent) : QObject(parent), grid_(grid) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Arrows on the numeric keypad carry KeypadModifier and count too; with Shift, Ctrl or Alt the
    // key goes on to the box.
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    int down = 0, right = 0;
    switch (key->key()) {
      case Qt::Key_Up:
        down = -1;
        break;
      case Qt::Key_Down:
        down = 1;
        break;
      case Qt::Key_Left:
        right = -1;
        break;
      case Qt::Key_Right:
        right = 1;
        break;
      default:
        return false;
    }
    const int index = grid_->indexOf(static_cast<QWidget*>(watched));
    if (index < 0) return false;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid_->getItemPosition(index, &row, &column, &rows, &columns);
    // Steps past empty cells, labels and boxes that are hidden or disabled: Down from row 1 tries
    // rows 2, 3 and so on in the same column.
    for (row += down, column += right;
         row >= 0 && column >= 0 && row < grid_->rowCount() && column < grid_->columnCount();
         row += down, column += right) {
      const QLayoutItem* item = grid_->itemAtPosition(row, column);
      auto* box = item ? qobject_cast<QCheckBox*>(item->widget()) : nullptr;
      if (box && box->isEnabled() && box->isVisible()) {
        box->setFocus(Qt::OtherFocusReason);
        break;
      }
    }
    return true;  // at the edge the focus stays rather than running on along the tab chain
  }

 private:
  QGridLayout* grid_;
};

// One box of the grid takes Tab's stop: the one the focus was on last.
class OneStop : public QObject {
 public:
  OneStop(QGridLayout* grid, QObject* parent) : QObject(parent), grid_(grid) {}
  // The others get ClickFocus rather than NoFocus, so a mouse click can still move the stop;
  // setFocus from the arrows works under either policy.
  void give(QWidget* box) {
    for (int i = 0; i < grid_->count(); ++i)
      if (auto* other = qobject_cast<QCheckBox*>(grid_->itemAt(i)->widget()))
        other->setFocusPolicy(other == box ? Qt::StrongFocus : Qt::ClickFocus);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) give(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  QGridLayout* grid_;
};

class PageFocus : public QObject {
 public:
  explicit PageFocus(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The tab bar changes the page on its shortcut; the focus follows once it has.
    if (event->type() == QEvent::Shortcut)
      QMetaObject::invokeMethod(
          this, [this] { focusPage(); }, Qt::QueuedConnection);
    return false;
  }

 private:
  void focusPage() {
    QWidget* page = tabs_->currentWidget();
    if (!page) return;
    // findChildren walks the object tree, so "first" means first in that order, not in the tab
    // chain.
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
        w->setFocus(Qt::ShortcutFocusReason);
        return;
      }
    }
  }
  QTabWidget* tabs_;
};

}  // namespace

void ArrowKeysMoveThroughGrid(QGridLayout* grid) {
  auto* arrows = new GridArrows(grid, grid);
  for (int i = 0; i < grid->count(); ++i)
    if (auto* box = qobject_cast<QCheckBox*>(grid->itemAt(i)->widget())) box->installEventFilter(arrows);
}

void GridIsOneTabStop(QGridLayout* grid) {
  auto* stop = new OneStop(grid, grid);
  QWidget* first = nullptr;
  // Searched by cell, as item indexes follow the order of adding. The result is null only when the
  // grid has no check box, and then give changes nothing.
  for (int row = 0; row < grid->rowCount() && !first; ++row)
    for (int column = 0; column < grid->columnCount() && !first; ++column)
      if (const QLayoutItem* item = grid->itemAtPosition(row, column))
        first = qobject_cast<QCheckBox*>(item->widget());
  for (int i = 0; i < grid->count(); ++i)
    if (auto* box = qobject_cast<QCheckBox*>(grid->itemAt(i)->widget())) box->installEventFilter(stop);
  stop->give(first);
}

void MnemonicFocusesPage(QTabWidget* tabs) { tabs->tabBar()->installEventFilter(new PageFocus(tabs)); }

}  // namespace kx5
