#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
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

// The technician types a note into the log: the model, which the file and the print
// take, holds what the view shows, each line in its colour; Tab leaves the view, and
// what the text file cannot hold is refused as typed and dropped from a paste.
TEST_F(WindowDetailsTest, TheLogViewIsEditedThroughTheModelAndTabLeavesIt) {
  auto* log = dynamic_cast<LogWidget*>(objectFor(main, main.log.trm));
  ASSERT_NE(log, nullptr);
  main.log.lines.ReplaceAll({{" Brak 230V ", clRed}, {" Koniec historii", clGreen}});
  program.window().show();
  QApplication::setActiveWindow(&program.window());
  log->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(log->hasFocus());
  QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
  QTest::keyClick(log, Qt::Key_End);
  QTest::keyClicks(log, "- bez");
  QTest::keyClick(log, Qt::Key_Backspace);
  QTest::keyClicks(log, "z");
  QTest::sendKeyEvent(QTest::Press, log, Qt::Key_unknown, QString::fromUcs4(U"\U0001F600", 1),
                      Qt::NoModifier);
  QTest::keyClick(log, Qt::Key_Return);
  for (const QString letter : {"Z", "a", "ż", "ó", "ł", "ć"})  // keyClicks knows ASCII only
    QTest::sendKeyEvent(QTest::Press, log, Qt::Key_unknown, letter, Qt::NoModifier);
  QApplication::clipboard()->setText("x\xE2\x86\x92y\r\nz");  // an arrow the code page lacks
  QTest::keyClick(log, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(log, Qt::Key_Tab);
  EXPECT_FALSE(log->hasFocus()) << "Tab stays in the log view";
  const std::vector<TextLine> expected{
      {" Brak 230V - bez", clRed}, {"Zażółćxy", clRed}, {"z", clRed}, {" Koniec historii", clGreen}};
  EXPECT_EQ(main.log.lines.lines(), expected);
  EXPECT_EQ(log->toPlainText().toStdString(), " Brak 230V - bez\nZażółćxy\nz\n Koniec historii");
  // Lines joined and all of it deleted: the model follows.
  log->selectAll();
  QTest::keyClick(log, Qt::Key_Delete);
  EXPECT_TRUE(main.log.lines.empty());
  // A record that arrives after an edit lands after it, in its own colour.
  QTest::keyClicks(log, "uwaga");
  main.log.lines.AppendLine(" Start urządzenia ", clBlack);
  EXPECT_EQ(main.log.lines.lines(),
            (std::vector<TextLine>{{"uwaga", clBlack}, {" Start urządzenia ", clBlack}}));
  EXPECT_EQ(log->toPlainText().toStdString(), "uwaga\n Start urządzenia ");
  // While a download runs the view only shows.
  main.log.trm.setReadOnly(true);
  QTest::keyClicks(log, "x");
  EXPECT_EQ(main.log.lines.lines().size(), 2u);
  EXPECT_EQ(log->toPlainText().toStdString(), "uwaga\n Start urządzenia ");
}

}  // namespace
}  // namespace kx5
