#pragma once
// Where the widgets of each window sit: built from the windows' layout tables
// (src/layout, gui/TableLayout.h). Every widget placed here is named after its
// control; the binder (gui/FormView.h) then finds it by that name.
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

#include "controls/Control.h"

namespace kx5 {

class TMain;

// The menu into `menuBar`, the status bar's controls into `statusBar`, and the
// window's areas into `body`: the left column, and beside it the configuration
// groups in a scroll area of their own, so that on a small screen they scroll
// while the left column stays.
struct MainLayout {
  QWidget* leftColumn;
  QScrollArea* groups;
};
MainLayout BuildMainLayout(TMain& main, QWidget* body, QMenuBar* menuBar, QStatusBar* statusBar);

// A small window's controls into `dialog`, which then keeps the size its
// contents need (a longer caption widens it).
void BuildDialogLayout(Form& form, QWidget* dialog);

// The width, in this widget's font, of a field that shows `chars` characters
// of a number (`digits`) or of a text.
int FieldWidth(const QWidget& field, int chars, bool digits);

}  // namespace kx5
