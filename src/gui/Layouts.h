#pragma once
// Where the widgets of each window sit. Every widget placed here is named after
// its control; the binder (gui/FormView.h) then finds it by that name. The
// layouts are built in code from tables: rows and columns, labels beside their
// fields, headers over columns.
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>

#include "controls/Control.h"

namespace kx5 {

class TMain;

// The menu into `menuBar`, and the groups into `body`: the left column, and
// beside it the five configuration groups in a scroll area of their own, so
// that on a small screen they scroll while the left column stays. Sets the tab
// order from group to group.
struct MainLayout {
  QWidget* leftColumn;
  QScrollArea* groups;
};
MainLayout BuildMainLayout(TMain& main, QWidget* body, QMenuBar* menuBar, QStatusBar* statusBar = nullptr);

// The window's status bar: what the window waits for since a port vanished, and
// its offer to connect again.
void BuildStatusBar(TMain& main, QStatusBar* bar);

// A small window's controls into `dialog`, which then keeps the size its
// contents need (a longer caption widens it).
void BuildDialogLayout(Form& form, QWidget* dialog);

// The width, in this widget's font, of a field that shows `chars` characters
// of a number (`digits`) or of a text.
int FieldWidth(const QWidget& field, int chars, bool digits);

}  // namespace kx5
