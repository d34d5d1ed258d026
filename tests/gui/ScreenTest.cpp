// The window on the screens technicians use: this suite runs once on a 1024 x 768 and once
// on a 1366 x 768 offscreen screen. The layout settles, the groups fit the screen's height,
// the temperature settings show their widest values whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <functional>
#include <string>

#include "WindowFixture.h"
#include "config/TempFormat.h"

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

}  // namespace
}  // namespace kx5
