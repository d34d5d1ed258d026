/*
 * Looks at single widgets as they are laid out, painted and focused, after the model or the
 * keyboard has acted on them. Model calls set the state, then the tests measure the widget's
 * geometry, grab its pixels or send it keys.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "WindowFixture.h"
#include "gui/LogWidget.h"
#include "gui/Program.h"

namespace kx5 {
namespace {

// What a technician sees of single controls: whole captions, gauges, the log view's keys.
using WindowDetailsTest = test::WindowFixture;

TEST_F(WindowDetailsTest, TheProgressWindowShowsItsWholeCaption) {
  auto* label = qobject_cast<QLabel*>(objectFor(main.FormProgres, main.FormProgres.Label_Bar));
  ASSERT_NE(label, nullptr);
  for (const char* caption : {"Pobieram konfiguracje sterownika", "Wysyłam konfiguracje do nadajnika"}) {
    main.FormProgres.Start(caption);
    for (int i = 0; i < 3; ++i) QApplication::processEvents();  // as shown: after its layout ran
    EXPECT_EQ(label->text().toStdString(), caption);
    // The label must be as wide as its text needs in its own font, and the next check keeps its
    // right edge inside the parent; a label could pass either one and still be cut off.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << caption;
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width()) << caption;
    main.FormProgres.Finish();
  }
}

// An empty range would make the bar run as "busy" for ever; the full bar is drawn in
// the style's highlight, not as a black box.
TEST_F(WindowDetailsTest, TheLogGaugeIsEmptyOrFullNeverBusyOrBlack) {
  auto* bar = qobject_cast<QProgressBar*>(objectFor(main, main.log.TempBar));
  ASSERT_NE(bar, nullptr);
  // The model is given the empty range, yet the widget's range must keep some width. The model's
  // own maximum is then used as the position, which has to fill the bar.
  main.log.TempBar.setMaximum(0);
  EXPECT_LT(bar->minimum(), bar->maximum()) << "a 0..0 range animates as busy";
  main.log.TempBar.setPosition(main.log.TempBar.maximum());
  EXPECT_EQ(bar->value(), bar->maximum());
  // A fixed size makes the sampled centre pixel independent of the window's layout; grab paints
  // the widget even though the window was not shown.
  bar->resize(80, 17);
  const QImage full = bar->grab().toImage();
  const QColor middle = full.pixelColor(full.width() / 2, full.height() / 2);
  EXPECT_GT(middle.lightness(), 64) << "the full bar is drawn as a black box: "
                                    << middle.name().toStdString();
}

TEST_F(WindowDetailsTest, TabLeavesTheLogViewAndKeysNeverChangeTheLog) {
  auto* log = dynamic_cast<LogWidget*>(objectFor(main, main.log.trm));
  ASSERT_NE(log, nullptr);
  main.log.lines.ReplaceAll({{" Brak 230V ", clRed}, {" Koniec historii", clRed}});
  const std::vector<TextLine> before = main.log.lines.lines();
  // A widget has keyboard focus only in an active window, so showing and activating come before
  // setFocus.
  program.window().show();
  QApplication::setActiveWindow(&program.window());
  log->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(log->hasFocus());
  QTest::keyClicks(log, "ab");
  QTest::keyClick(log, Qt::Key_Return);
  QTest::keyClick(log, Qt::Key_Backspace);
  QTest::keyClick(log, Qt::Key_Tab);
  EXPECT_FALSE(log->hasFocus()) << "Tab stays in the log view";
  EXPECT_EQ(main.log.lines.lines(), before);
  // The text on screen is checked apart from the model, as an editable view could change its
  // document and leave the model's lines alone.
  EXPECT_EQ(log->toPlainText().toStdString(), " Brak 230V \n Koniec historii");
  // Tab has moved the focus away, so it is given back before the other direction is tried.
  log->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(log, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_FALSE(log->hasFocus()) << "Shift+Tab stays in the log view";
  EXPECT_EQ(main.log.lines.lines(), before);
}

}  // namespace
}  // namespace kx5
