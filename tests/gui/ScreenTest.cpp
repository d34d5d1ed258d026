// The window on the screens technicians use: this suite runs once on a 1024 x 768 and once
// on a 1366 x 768 offscreen screen. The layout settles, the groups fit the screen's height,
// the temperature settings show their widest values whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <functional>
#include <map>
#include <string>

#include "RecordingHost.h"
#include "WallClock.h"
#include "WindowFixture.h"
#include "config/ConfigCompare.h"
#include "config/ConfigFields.h"
#include "config/TempFormat.h"
#include "gui/QtHost.h"

namespace kx5 {
namespace {

// Counts the layout requests and resizes anywhere in one window.
class LayoutActivity : public QObject {
 public:
  explicit LayoutActivity(QWidget* window) : window_(window) {
    QApplication::instance()->installEventFilter(this);
  }
  ~LayoutActivity() override { QApplication::instance()->removeEventFilter(this); }
  int events = 0;
  std::string last;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    auto* w = qobject_cast<QWidget*>(watched);
    if ((type == QEvent::LayoutRequest || type == QEvent::Resize) && w &&
        (w == window_ || window_->isAncestorOf(w))) {
      ++events;
      last = w->objectName().toStdString() + (type == QEvent::Resize ? " resized" : " laid out");
    }
    return false;
  }

 private:
  QWidget* window_;
};

// The width a line edit gives its text before it scrolls it, as the edit reckons it.
int TextRoom(QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  room = room.marginsRemoved(edit->textMargins());
  constexpr int kEditMargin = 2;  // the edit's own margin on each side of its text
  return room.width() - 2 * kEditMargin;
}

struct ScreenTest : test::WindowFixture {
  void showGroups(bool shown) {
    if (main.BoxTelefony.visible() != shown) main.ButtonKonfigClick();
    settle();
  }
  // Event processing with nothing new happening: what a settled window does while it waits.
  static void idle() {
    for (int i = 0; i < 40; ++i) {
      QApplication::sendPostedEvents();
      QApplication::processEvents();
    }
  }
};

TEST_F(ScreenTest, TheLayoutSettlesAndTheGroupsFitTheScreensHeight) {
  const QSize screen = QApplication::primaryScreen()->availableGeometry().size();
  window.show();
  for (bool groups : {true, false, true}) {
    showGroups(groups);
    idle();
    LayoutActivity activity(&window);
    idle();
    EXPECT_EQ(activity.events, 0) << "groups " << (groups ? "shown" : "hidden") << " on " << screen.width()
                                  << " x " << screen.height() << ", last: " << activity.last;
    EXPECT_LE(window.frameGeometry().width(), screen.width());
    EXPECT_LE(window.frameGeometry().height(), screen.height());
  }
  // Only across, if at all: the lowest row of the groups shows whole above the scroll bar.
  QScrollArea* scroll = window.scrollArea();
  EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
  QWidget* lowest = widget(main.config.LabelIleTest);
  const QRect inView(lowest->mapTo(scroll->viewport(), QPoint(0, 0)), lowest->size());
  EXPECT_LE(inView.bottom(), scroll->viewport()->rect().bottom()) << "\"24 h\" cut";
}

// Every value the spin buttons and the device can give, whole in its field, never scrolled.
TEST_F(ScreenTest, TheTemperatureSettingsShowEveryValueWhole) {
  window.show();
  showGroups(true);
  const std::function<std::string(std::uint8_t)> limit = FormatTempLimit, correction = FormatTempCorrection,
                                                 period = [](std::uint8_t b) { return std::to_string(b); };
  const struct {
    Control& field;
    const std::function<std::string(std::uint8_t)>& text;
  } cases[] = {{main.config.Edit_T1Max, limit},
               {main.config.Edit_T1Min, limit},
               {main.config.Edit_T1Korekta, correction},
               {main.config.TempZapisz, period}};
  for (const auto& c : cases) {
    auto* edit = widget<QLineEdit>(c.field);
    ASSERT_NE(edit, nullptr) << c.field.name();
    for (int b = 0; b < 256; ++b) {
      const std::string text = c.text(static_cast<std::uint8_t>(b));
      c.field.setText(text);
      ASSERT_EQ(edit->text().toStdString(), text);
      EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 1, TextRoom(edit))
          << c.field.name() << " \"" << text << "\" in " << edit->width() << " px";
    }
  }
}

// With the groups hidden the status line is narrow: a long message keeps its start and its
// file's name, and the tooltip holds it whole.
TEST_F(ScreenTest, ALongStatusMessageIsShortenedInTheMiddleAndWholeInItsTooltip) {
  window.show();
  showGroups(false);
  const std::string saved =
      "Konfiguracja odczytana, kopia zapasowa: /home/serwis/.local/share/KX-5 Konfig/backups/"
      "kx5_2027-01-02_18-40-34.ncf";
  const struct {
    std::string text;
    bool shortened;
  } cases[] = {{"Wartości w oknie zgodne z plikiem a.ncf", false}, {saved, true}};
  auto* line = dynamic_cast<StatusLine*>(widget(main.PasekStanu));
  ASSERT_NE(line, nullptr);
  const QRect before = line->geometry();
  for (const auto& c : cases) {
    main.PasekStanu.setText(c.text);
    settle();
    EXPECT_EQ(line->geometry(), before) << c.text;
    const QString shown = line->shownText(), whole = QString::fromStdString(c.text);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width()) << c.text;
    EXPECT_EQ(shown != whole, c.shortened) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(whole.left(12)) && shown.endsWith(whole.right(12))) << shown.toStdString();
    const QPoint at = line->rect().center();
    QHelpEvent tip(QEvent::ToolTip, at, line->mapToGlobal(at));
    QApplication::sendEvent(line, &tip);
    EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), c.shortened ? whole : QString())
        << c.text;
  }
}

// Marks of values found otherwise move nothing and leave the ticks as they were; they show, and
// they go.
TEST_F(ScreenTest, DifferenceMarksMoveNothingAndLeaveTheTicksAsTheyWere) {
  window.show();
  showGroups(true);
  Control& ticked = main.config.MatrixBox(2, ConfigView::kSms, 3);
  ticked.setChecked(true);
  ticked.setColor(clWindow);  // as confirmed: no red mark
  settle();
  auto* box = static_cast<QCheckBox*>(widget(ticked));
  auto* edit = widget<QLineEdit>(main.config.phones[0].number);
  const auto places = [&] {
    std::map<QWidget*, QRect> at{{&window, window.geometry()}};
    for (QWidget* w : window.findChildren<QWidget*>())
      if (w->isVisible()) at[w] = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    return at;
  };
  const auto places0 = places();
  const QImage plain = box->grab().toImage();
  for (const FieldMeta& field : ConfigFields())
    main.config.control(field.control).setDifferenceNote("W pliku: inne");
  settle();
  const auto marked = places();
  for (const auto& [w, rect] : places0)
    EXPECT_EQ(marked.count(w) ? marked.at(w) : QRect(), rect) << w->objectName().toStdString();
  // The tick: the indicator's inside, a frame's width in from its edge, as it was.
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect inside =
      box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).adjusted(3, 3, -3, -3);
  const QImage shown = box->grab().toImage();
  for (int x = inside.left(); x <= inside.right(); ++x)
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      ASSERT_EQ(shown.pixelColor(x, y), plain.pixelColor(x, y)) << "tick covered at " << x << "," << y;
  EXPECT_EQ(box->palette().color(QPalette::Window), QColor(170, 200, 255));
  const QPoint edge(0, edit->height() / 2);
  EXPECT_EQ(edit->grab().toImage().pixelColor(edge), QColor(0, 70, 230));
  ClearDifferenceMarks(main.config);
  settle();
  EXPECT_NE(edit->grab().toImage().pixelColor(edge), QColor(0, 70, 230));
  EXPECT_FALSE(box->autoFillBackground());
}

// A QtHost that answers its file dialogs itself.
struct ComparingHost : QtHost {
  std::string file;
  std::vector<std::string> titles;
  bool executeFileDialog(FileDialog& dialog) override {
    titles.push_back(dialog.title);
    dialog.fileName = file;
    return true;
  }
};

// Against a file whose matrix differs in all its 128 boxes: the list of differences scrolls
// inside a window that fits the screen, and its OK closes it.
TEST(ScreenCompareTest, TheListOfDifferencesFitsTheScreenAndScrolls) {
  QTemporaryDir dir;
  ComparingHost host;
  host.file = dir.filePath("wszystkie.ncf").toStdString();
  Program program(ProgramOptions{}, &host);
  TMain& main = program.main();
  host.setParentWindow(&program.window());
  program.window().show();
  main.ButtonKonfigClick();
  // Saved with every box ticked, compared with none.
  const auto tickAll = [&](bool on) {
    for (int input = 0; input < ConfigView::kMatrixRows; ++input)
      for (int phone = 1; phone <= ConfigView::kPhones; ++phone)
        for (ConfigView::Page page : {ConfigView::kSms, ConfigView::kVoice})
          main.config.MatrixBox(input, page, phone).setChecked(on);
  };
  tickAll(true);
  main.SpeedButton1.Click();
  const auto closeMessages = [] {
    while (QWidget* box = QApplication::activeModalWidget()) box->close();
  };
  closeMessages();
  tickAll(false);
  host.titles.clear();
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  QRect seen;
  int listed = 0;
  bool scrolls = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    seen = box->frameGeometry();
    if (auto* list = box->findChild<QPlainTextEdit*>("MessageList")) {
      listed = list->blockCount();
      scrolls = list->verticalScrollBar()->maximum() > 0;
    }
    box->accept();
  });
  look.start(50);
  main.Porownaj1.Click();
  look.stop();
  ASSERT_FALSE(seen.isEmpty()) << "no message";
  EXPECT_LE(seen.height(), screen.height());
  EXPECT_LE(seen.width(), screen.width());
  EXPECT_EQ(listed, 128);
  EXPECT_TRUE(scrolls);
  EXPECT_EQ(host.titles, std::vector<std::string>{"Porównaj z plikiem"});
  main.FormClose();
}

// Logged in to the simulated KX-5 on the real clock, through a read and the chart: the window and
// its groups keep their places and sizes whatever state it is in.
TEST(ScreenStatesTest, NothingMovesWhenTheWindowsStateChanges) {
  test::RecordingHost host;
  ProgramOptions options;
  options.simulate = true;
  Program program(options, &host);
  TMain& main = program.main();
  MainWindow& window = program.window();
  const auto widget = [&](const Control& c) { return qobject_cast<QWidget*>(window.view().objectFor(c)); };
  const auto runUntil = [&](const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < test::kHappensWithin.count()) QTest::qWait(50);
    return done();
  };
  const Control* watched[] = {&main.PanelKomunikacji, &main.GroupBox3,      &main.GroupBox7,
                              &main.GroupBox6,        &main.ButtonKonfig,   &main.GroupBox8,
                              &main.log.trm,          &main.BoxTelefony,    &main.BoxOpcjeWejsc,
                              &main.BoxOpcjeWyjsc,    &main.BoxCzujnik,     &main.Boxwejscia,
                              &main.status.LabelZd,   &main.status.BarRSSI, &main.PasekStanu};
  using Places = std::map<std::string, QRect>;
  const auto places = [&] {
    Places at{{"window", QRect(QPoint(0, 0), window.size())}};
    for (const Control* c : watched)
      if (QWidget* w = widget(*c); w->isVisible())
        at[c->name()] = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
    return at;
  };
  const auto same = [](const Places& before, const Places& now, const char* when) {
    for (const auto& [name, rect] : before) {
      const auto it = now.find(name);
      if (it == now.end()) continue;
      EXPECT_EQ(it->second, rect) << name << " " << when;
    }
  };
  for (bool groups : {false, true}) {
    SCOPED_TRACE(groups ? "groups shown" : "groups hidden");
    if (main.BoxTelefony.visible() != groups) main.ButtonKonfigClick();
    window.show();
    QTest::qWait(200);
    const Places loggedOut = places();
    if (!main.LoggedIn()) {
      main.Button_polacz.Click();
      ASSERT_TRUE(runUntil([&] { return main.Icon_get.enabled(); }));
      QTest::qWait(1200);  // a status reply or two
      same(loggedOut, places(), "after the login");
    }
    const Places loggedIn = places();
    // Halfway through the read, from the loop the read's waits keep running.
    Places reading;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (reading.empty() && main.FormProgres.visible() && main.FormProgres.Bar.position() >= 50)
        reading = places();
    });
    look.start(20);
    main.Icon_get.Click();
    ASSERT_TRUE(runUntil([&] { return !main.ExchangePending() && main.Icon_get.enabled(); }));
    look.stop();
    ASSERT_FALSE(reading.empty());
    same(loggedIn, reading, "during a read");
    QTest::qWait(200);
    same(loggedIn, places(), "after the read");
    auto* tabs = qobject_cast<QTabWidget*>(widget(main.log.LogTabs));
    tabs->setCurrentIndex(1);
    QTest::qWait(300);
    same(loggedIn, places(), "on the chart");
    tabs->setCurrentIndex(0);
    QTest::qWait(100);
  }
  main.FormClose();
}

}  // namespace
}  // namespace kx5
