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

// The menu into `menuBar`, and the groups into a widget that becomes the
// scroll area's contents: the left column, and the five configuration groups
// on the right. Sets the tab order from group to group.
void BuildMainLayout(TMain& main, QScrollArea* scroll, QMenuBar* menuBar, QStatusBar* statusBar = nullptr);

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
