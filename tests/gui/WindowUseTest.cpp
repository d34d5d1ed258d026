// The window as a technician uses it: by keyboard alone (no two controls share a letter, the
// arrows run through the matrix by row and column, Tab skips what only shows, a key reaches the
// chart), with a screen reader (every field has a name of its own), on a 1024 x 768 screen (the
// left column stays while the groups scroll), and what it shows (no red mark is left on a
// confirmed value; the chart's tooltip stays while the pointer rests on a mark).
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCategoryAxis>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "RecordingHost.h"
#include "WallClock.h"
#include "app/TFboot.h"
#include "app/TFhaslo_nowe.h"
#include "gui/LogChartView.h"
#include "gui/Program.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

struct WindowUseTest : ::testing::Test {
  test::RecordingHost host;
  Program program{ProgramOptions{}, &host};
  TMain& main = program.main();
  MainWindow& window = program.window();

  QWidget* widget(const Control& c) { return qobject_cast<QWidget*>(window.view().objectFor(c)); }
  static void settle() {
    for (int i = 0; i < 3; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
  void showWindow(bool configuration) {
    if (main.BoxTelefony.visible() != configuration) main.ButtonKonfigClick();
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
  }
};

// The mnemonic letter of a caption ("Po&łącz" -> "Ł"); empty when it has none.
QString Letter(const QString& caption) { return QKeySequence::mnemonic(caption).toString(); }

// Letters that Alt reaches in `root`: its buttons, labels with a field, tabs, group titles and menu bar.
std::multimap<QString, QString> WindowLetters(QWidget* root) {
  std::multimap<QString, QString> letters;
  const auto add = [&](const QString& caption) {
    if (!Letter(caption).isEmpty()) letters.emplace(Letter(caption), caption);
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (w->window() != root) continue;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
    if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy()) add(label->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) add(group->title());
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    if (auto* bar = qobject_cast<QMenuBar*>(w))
      for (QAction* a : bar->actions()) add(a->text());
  }
  return letters;
}

void ExpectNoLetterTwice(const std::multimap<QString, QString>& letters, const std::string& where) {
  for (auto it = letters.begin(); it != letters.end(); it = letters.upper_bound(it->first)) {
    if (letters.count(it->first) < 2) continue;
    QStringList captions;
    for (auto same = letters.equal_range(it->first); same.first != same.second; ++same.first)
      captions << same.first->second;
    ADD_FAILURE() << where << ": Alt+" << it->first.toStdString() << " is "
                  << captions.join(", ").toStdString();
  }
}

TEST_F(WindowUseTest, NoTwoControlsOfAWindowOrAMenuShareTheirAltLetter) {
  showWindow(true);
  ExpectNoLetterTwice(WindowLetters(&window), "main window");
  for (QAction* a : window.menuBar()->actions())
    if (QMenu* menu = a->menu()) {
      std::multimap<QString, QString> letters;
      for (QAction* item : menu->actions())
        if (!Letter(item->text()).isEmpty()) letters.emplace(Letter(item->text()), item->text());
      ExpectNoLetterTwice(letters, "menu " + menu->title().toStdString());
    }
  TFboot boot(main);
  TFhaslo_nowe password(main);
  DefaultSettings shipped;
  TFInfo info(shipped);
  for (Form* form : std::initializer_list<Form*>{&boot, &password, &info}) {
    FormDialog dialog(*form, &window);
    ExpectNoLetterTwice(WindowLetters(&dialog), form->name());
  }
  for (Form* form : std::initializer_list<Form*>{&main.FormProgres, &main.FormCom, &main.FormJakieCOM})
    ExpectNoLetterTwice(WindowLetters(window.findChild<QWidget*>(QString::fromStdString(form->name()))),
                        form->name());

  // Disconnected, Alt+P opens "Plik" (it used to reach "POŁĄCZ" as well).
  ASSERT_TRUE(main.Button_polacz.enabled());
  auto* plik = qobject_cast<QMenu*>(window.view().objectFor(main.Plik1));
  QTest::keyClick(&window, Qt::Key_P, Qt::AltModifier);
  settle();
  EXPECT_TRUE(plik->isVisible());
  plik->close();
  EXPECT_FALSE(main.PortOpen());
}

TEST_F(WindowUseTest, ArrowKeysMoveThroughTheMatrixByRowAndColumn) {
  showWindow(true);
  const auto box = [&](int input, int phone) {
    return widget(main.config.MatrixBox(input, ConfigView::kSms, phone));
  };
  box(1, 3)->setFocus(Qt::TabFocusReason);  // IN2, telephone 3
  settle();
  const struct {
    Qt::Key key;
    int input, phone;  // where the focus is afterwards
  } steps[] = {
      {Qt::Key_Down, 1, 4}, {Qt::Key_Down, 1, 5}, {Qt::Key_Right, 2, 5}, {Qt::Key_Up, 2, 4},
      {Qt::Key_Left, 1, 4}, {Qt::Key_Left, 0, 4}, {Qt::Key_Left, 0, 4},  // at the edge it stays
      {Qt::Key_Up, 0, 3},   {Qt::Key_Up, 0, 2},   {Qt::Key_Up, 0, 1},    {Qt::Key_Up, 0, 1},
  };
  for (const auto& s : steps) {
    QTest::keyClick(QApplication::focusWidget(), s.key);
    EXPECT_EQ(QApplication::focusWidget(), box(s.input, s.phone))
        << "IN" << s.input + 1 << ", telephone " << s.phone << ": "
        << QApplication::focusWidget()->objectName().toStdString();
  }
  for (int input = 0; input < ConfigView::kMatrixRows; ++input)
    for (int phone = 1; phone <= ConfigView::kPhones; ++phone)
      EXPECT_FALSE(main.config.MatrixBox(input, ConfigView::kSms, phone).checked())
          << "an arrow ticked a box";
}

// The matrix is one stop for Tab: Tab comes in at the box the focus left last and goes out from
// any box, the arrows move inside and Space ticks.
TEST_F(WindowUseTest, TheMatrixIsOneTabStopWithTheArrowsAndSpaceInside) {
  showWindow(true);
  const auto box = [&](int input, int phone) {
    return widget(main.config.MatrixBox(input, ConfigView::kSms, phone));
  };
  const auto inMatrix = [&](QWidget* w) {
    for (int input = 0; input < ConfigView::kMatrixRows; ++input)
      for (int phone = 1; phone <= ConfigView::kPhones; ++phone)
        for (ConfigView::Page page : {ConfigView::kSms, ConfigView::kVoice})
          if (w == widget(main.config.MatrixBox(input, page, phone))) return true;
    return false;
  };
  const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    return QApplication::focusWidget();
  };
  box(0, 1)->setFocus(Qt::TabFocusReason);
  settle();
  QWidget* before = press(Qt::Key_Backtab);
  ASSERT_FALSE(inMatrix(before)) << before->objectName().toStdString();
  EXPECT_EQ(press(Qt::Key_Tab), box(0, 1)) << "in at the top left box";
  press(Qt::Key_Right);
  EXPECT_EQ(press(Qt::Key_Down), box(1, 2));
  QWidget* after = press(Qt::Key_Tab);
  EXPECT_FALSE(inMatrix(after)) << "out with one Tab, not at " << after->objectName().toStdString();
  EXPECT_EQ(press(Qt::Key_Backtab), box(1, 2)) << "back at the box left last";
  press(Qt::Key_Space);
  EXPECT_TRUE(main.config.MatrixBox(1, ConfigView::kSms, 2).checked());
  EXPECT_EQ(press(Qt::Key_Backtab), before);
}

// Tab skips the fields that only show (the connection's state, the readings) but not those that
// the arrow keys step; Alt+W takes the keyboard into the chart, Alt+T back to the text.
TEST_F(WindowUseTest, TabSkipsWhatOnlyShowsAndAKeyReachesTheChart) {
  showWindow(true);
  widget(main.Edit_haslo)->setFocus(Qt::TabFocusReason);
  settle();
  std::set<QWidget*> visited;
  for (int step = 0; step < 300 && !visited.count(QApplication::focusWidget()); ++step) {
    visited.insert(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  for (const Control* c :
       {&main.Edit_status, &main.Edit_logon, &main.status.Temp1, &main.status.Ubat, &main.status.Uzs})
    EXPECT_FALSE(visited.count(widget(*c))) << c->name() << " is a Tab stop";
  for (const Control* c : {&main.config.Edit_T1Max, &main.config.TempZapisz, &main.config.phones[0].number})
    EXPECT_TRUE(visited.count(widget(*c))) << c->name() << " is no Tab stop";

  auto* tabs = window.findChild<QTabWidget*>("LogTabs");
  QTest::keyClick(&window, Qt::Key_W, Qt::AltModifier);
  settle();
  EXPECT_EQ(tabs->currentWidget(), widget(main.log.TabWykres));
  EXPECT_EQ(QApplication::focusWidget(), widget(main.log.Wykres));
  QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
  settle();
  EXPECT_EQ(tabs->currentWidget(), widget(main.log.TabTekst));
  EXPECT_EQ(QApplication::focusWidget(), widget(main.log.trm));
}

// What a screen reader says of each field, read as it reads it: a human name, never the
// internal one or the field's value, and no two fields alike.
TEST_F(WindowUseTest, EveryFieldHasAHumanAccessibleNameOfItsOwn) {
  showWindow(true);
  std::map<QString, std::string> owner;
  for (const Control* c : main.controls()) {
    const ControlKind kind = c->kind();
    if (kind != ControlKind::Edit && kind != ControlKind::ComboBox && kind != ControlKind::CheckBox &&
        kind != ControlKind::RichEdit && kind != ControlKind::Memo)
      continue;
    QWidget* w = widget(*c);
    ASSERT_NE(w, nullptr) << c->name();
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(reader, nullptr) << c->name();
    const QString name = reader->text(QAccessible::Name);
    EXPECT_FALSE(name.trimmed().isEmpty()) << c->name();
    EXPECT_NE(name.toStdString(), c->name());
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      EXPECT_NE(name, combo->currentText()) << c->name() << " speaks as its chosen item";
      EXPECT_EQ(reader->text(QAccessible::Value), combo->currentText()) << c->name();
    }
    const auto [at, fresh] = owner.emplace(name, c->name());
    EXPECT_TRUE(fresh) << c->name() << " and " << at->second << " are both \"" << name.toStdString() << "\"";
  }
  EXPECT_GE(owner.size(), 200u);  // every field of the window was heard
}

// On a 1024 x 768 screen the groups scroll; the left column (connection, options, status, log)
// stays whole in view wherever they are scrolled to, every field of the groups can be scrolled
// into view, and no scroll bar stands for nothing.
TEST_F(WindowUseTest, At1024x768TheGroupsScrollAndTheLeftColumnStays) {
  showWindow(true);
  window.resize(1024, 768 - 30);
  settle();
  QScrollArea* scroll = window.scrollArea();
  ASSERT_TRUE(scroll->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the groups fit the height";
  const auto inView = [&](QWidget* w) {
    return window.rect().contains(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()));
  };
  for (int at : {0, scroll->horizontalScrollBar()->maximum()}) {
    scroll->horizontalScrollBar()->setValue(at);
    settle();
    for (const Control* group :
         {&main.PanelKomunikacji, &main.GroupBox3, &main.GroupBox7, &main.GroupBox6, &main.GroupBox8})
      EXPECT_TRUE(inView(widget(*group))) << group->name() << " scrolled to " << at;
  }
  int fields = 0;
  for (const Control* c : main.controls()) {
    QWidget* w = widget(*c);
    // The keyboard reaches them, by Tab or, in the matrix, by the arrows.
    if (!w || !scroll->widget()->isAncestorOf(w) || !c->enabled() || !w->isVisible() ||
        w->focusPolicy() == Qt::NoFocus)
      continue;
    const QPoint centre = w->mapTo(scroll->widget(), w->rect().center());
    scroll->ensureVisible(centre.x(), centre.y(), w->width() / 2 + 1, w->height() / 2 + 1);
    settle();
    EXPECT_TRUE(
        scroll->viewport()->rect().contains(QRect(w->mapTo(scroll->viewport(), QPoint(0, 0)), w->size())))
        << c->name();
    ++fields;
  }
  EXPECT_GT(fields, 100);

  // With the groups hidden nothing scrolls.
  main.ButtonKonfigClick();
  settle();
  EXPECT_FALSE(scroll->isVisible());
}

// The red "changed" mark leaves every kind of widget once its control is confirmed again.
TEST_F(WindowUseTest, AConfirmedValueLeavesNoRedOnAnyKindOfWidget) {
  showWindow(true);
  const QColor red(255, 0, 0);
  const auto showsRed = [&](QWidget* w) {
    const QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
      if (p.color(QPalette::Active, role) == red || p.color(QPalette::Inactive, role) == red) return true;
    return false;
  };
  for (Control* c : {&main.config.phones[0].number, &main.config.Edit_T1Max, &main.config.outputs[0].on,
                     &main.config.MatrixBox(3, ConfigView::kVoice, 2), &main.config.outputs[1].normallyClosed,
                     &main.config.BoxAutoTest, &main.config.outputs[2].tempControl}) {
    const Color confirmed = c->color();
    c->setColor(clRed);
    settle();
    EXPECT_TRUE(showsRed(widget(*c))) << c->name() << " shows no mark";
    c->setColor(confirmed);
    settle();
    EXPECT_FALSE(showsRed(widget(*c))) << c->name() << " keeps the mark";
  }
}

// As a technician met it: a box ticked in the window, then a read from the device.
TEST(WindowMarksTest, AReadFromTheDeviceClearsTheMarkOfAClickedMatrixBox) {
  test::RecordingHost host;
  ProgramOptions options;
  options.simulate = true;
  Program program(options, &host);
  TMain& main = program.main();
  program.window().show();
  main.ButtonKonfigClick();
  const auto runUntil = [&](const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < test::kHappensWithin.count()) QTest::qWait(50);
    return done();
  };
  main.Button_polacz.Click();
  ASSERT_TRUE(runUntil([&] { return main.Icon_get.enabled(); }));
  Control& box = main.config.MatrixBox(2, ConfigView::kSms, 5);
  auto* check = qobject_cast<QCheckBox*>(program.window().view().objectFor(box));
  check->click();
  ASSERT_TRUE(box.color() == clRed);
  ASSERT_EQ(check->palette().color(QPalette::Active, QPalette::Window), QColor(255, 0, 0));
  main.Icon_get.Click();
  ASSERT_TRUE(runUntil([&] { return !main.ExchangePending() && main.Icon_get.enabled(); }));
  EXPECT_TRUE(box.color() == clWindow);
  EXPECT_NE(check->palette().color(QPalette::Active, QPalette::Window), QColor(255, 0, 0));
  EXPECT_FALSE(check->autoFillBackground());
  main.FormClose();
}

// Qt's view hides a tooltip no item of its scene asked for, about a second after it showed; the
// mark's line stays while the pointer rests on the mark.
TEST(ChartTipTest, TheMarksLineStaysWhileThePointerRestsOnIt) {
  LogChartView view;
  view.resize(600, 300);
  view.show();
  QApplication::setActiveWindow(&view);
  QTest::qWait(300);  // shown and active: the events that end any tooltip are over
  // A high-temperature alarm at 2024-03-05 14:07:01, 21,5 degrees.
  const EventRecord alarm{
      .year = 0x18, .month = 3, .type = 11, .day = 5, .hour = 14, .minute = 7, .second = 1, .reading = 0x125};
  view.showChart(BuildLogChart({alarm}, std::nullopt));
  QScatterSeries* marks = nullptr;
  for (QAbstractSeries* s : view.chart()->series())
    if (auto* scatter = qobject_cast<QScatterSeries*>(s); scatter && scatter->count() == 1) marks = scatter;
  ASSERT_NE(marks, nullptr);
  const QPoint at = view.viewport()->rect().center();
  const auto restThere = [&] {
    QHelpEvent tip(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
    QApplication::sendEvent(view.viewport(), &tip);
    QTest::qWait(600);  // longer than a hidden tip takes to go
  };
  emit marks->hovered(marks->at(0), true);
  restThere();
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text().toStdString(), "2024-03-05  14:07:01  Alarm!, Wysoka temperatura  +21,5");
  emit marks->hovered(marks->at(0), false);
  restThere();
  EXPECT_FALSE(QToolTip::isVisible()) << "off the mark the line goes";
}

// At every zoom the temperature axis is marked at round values (1, 2 or 5 times a power of ten) and
// the time axis at round times; the legend under the plot names the thresholds with their source.
TEST(ChartAxisTest, ZoomedTicksStayRoundAndTheLegendNamesTheThresholdsSource) {
  LogChartView view;
  view.resize(600, 300);
  view.show();
  std::vector<EventRecord> log;
  for (int i = 0; i < 50; ++i)
    log.push_back({.year = 0x18,
                   .month = 3,
                   .type = 4,
                   .day = static_cast<std::uint8_t>(1 + i / 24),
                   .hour = static_cast<std::uint8_t>(i % 24),
                   .reading = static_cast<std::uint16_t>(280 + i * 3 % 47)});
  view.showChart(BuildLogChart(log, ChartThresholds{-3, 12, ThresholdSource::File}));
  auto* degrees = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Vertical).value(0));
  auto* times = qobject_cast<QCategoryAxis*>(view.chart()->axes(Qt::Horizontal).value(0));
  ASSERT_NE(degrees, nullptr);
  ASSERT_NE(times, nullptr);
  const auto round = [](double v) {
    const double power = std::pow(10.0, std::floor(std::log10(v)));
    const double m = v / power;
    return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
  };
  view.setFocus();
  for (int key : {0, int(Qt::Key_Plus), int(Qt::Key_Plus), int(Qt::Key_Plus), int(Qt::Key_Up),
                  int(Qt::Key_Minus), int(Qt::Key_Home)}) {
    if (key) QTest::keyClick(&view, static_cast<Qt::Key>(key));
    SCOPED_TRACE(key);
    EXPECT_EQ(degrees->tickType(), QValueAxis::TicksDynamic);
    EXPECT_TRUE(round(degrees->tickInterval())) << degrees->tickInterval();
    const double steps = degrees->tickAnchor() / degrees->tickInterval();
    EXPECT_NEAR(steps, std::round(steps), 1e-6) << degrees->tickAnchor();
    // The times at whole hours at least ("03-01 12:00"), or whole days ("03-02").
    EXPECT_FALSE(times->categoriesLabels().isEmpty());
    for (const QString& label : times->categoriesLabels())
      EXPECT_TRUE(label.endsWith(QStringLiteral(":00")) || label.size() == 5) << label.toStdString();
  }
  QString legend;
  for (QGraphicsItem* item : view.scene()->items())
    if (auto* text = dynamic_cast<QGraphicsTextItem*>(item)) legend += text->toPlainText();
  for (const char* name : {"MAX +12 z pliku", "MIN -3 z pliku", "Bateria rozładowana", "Brak 230V"})
    EXPECT_TRUE(legend.contains(QString::fromUtf8(name))) << name << " in " << legend.toStdString();
}

}  // namespace
}  // namespace kx5
