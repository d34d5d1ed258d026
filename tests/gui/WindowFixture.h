#pragma once
// The desktop window over its model, with a host that records what it shows: the
// fixture of the tests that look at the window's widgets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "RecordingHost.h"
#include "gui/Program.h"

namespace kx5::test {

struct WindowFixture : ::testing::Test {
  RecordingHost host;
  Program program{ProgramOptions{}, &host};
  TMain& main = program.main();
  MainWindow& window = program.window();

  // The widget (or action) bound to a control of the main window.
  template <typename W = QWidget>
  W* widget(const Control& c) {
    return qobject_cast<W*>(window.view().objectFor(c));
  }
  // The object bound to a control of any of the program's forms; null for a form without a view.
  QObject* objectFor(const Form& form, const Control& c) {
    FormView* view = window.viewOf(form);
    return view ? view->objectFor(c) : nullptr;
  }
  // Lets the posted layout and show events run, as the screen would after a change.
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
};

}  // namespace kx5::test
