#include "gui/FormWindows.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <chrono>
#include <functional>

#include "app/TMain.h"
#include "gui/Layouts.h"
#include "gui/LogChartView.h"
#include "gui/LogWidget.h"

namespace kx5 {

namespace {
// Calls back when a mouse button goes down on an enabled widget.
class MouseDownForwarder : public QObject {
 public:
  MouseDownForwarder(QObject* parent, std::function<void()> action)
      : QObject(parent), action_(std::move(action)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* w = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress && w && w->isEnabled()) action_();
    return false;
  }

 private:
  std::function<void()> action_;
};
}  // namespace

MainWindow::MainWindow(TMain& main) : main_(main) {
  setWindowTitle(QString::fromStdString(main.caption()));
  setObjectName(QString::fromStdString(main.name()));
  auto* body = new QWidget(this);
  setCentralWidget(body);
  const MainLayout layout = BuildMainLayout(main, body, menuBar(), statusBar());
  left_ = layout.leftColumn;
  scroll_ = layout.groups;
  // The left column keeps the width its groups need; the configuration groups take the rest.
  left_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
  view_ = new FormView(main, this);
  configShown_ = main.BoxTelefony.visible();
  scroll_->setVisible(configShown_);
  view_->onTopLevelChange = [this](const Control&) {
    if (main_.BoxTelefony.visible() == configShown_) return;
    configShown_ = main_.BoxTelefony.visible();
    scroll_->setVisible(configShown_);
    // Once all five groups have changed and the layout knows it.
    QTimer::singleShot(0, this, [this] { fitToForm(); });
  };
  if (auto* log = dynamic_cast<LogWidget*>(view_->objectFor(main.log.trm))) log->bind(main.log.lines);
  if (auto* chart = dynamic_cast<LogChartView*>(view_->objectFor(main.log.Wykres))) chart->bind(main);
  // "STOP" also acts on a mouse button pressed on it, any button.
  if (auto* stop = qobject_cast<QWidget*>(view_->objectFor(main.log.ButtonSTOP)))
    stop->installEventFilter(new MouseDownForwarder(stop, [&main] { main.ButtonSTOPMouseDown(); }));
  for (Form* form : std::initializer_list<Form*>{&main.FormProgres, &main.FormCom, &main.FormJakieCOM})
    sideWindows_.push_back(new FormDialog(*form, this));
  // Contents that grow after the window took their size (a group's first showing
  // settles its sizes late) widen it again, unless the user has resized it since.
  scroll_->widget()->installEventFilter(this);
  left_->installEventFilter(this);
  fitToForm();
  if (QScreen* screen = QApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

FormView* MainWindow::viewOf(const Form& form) const {
  for (QDialog* d : sideWindows_) {
    auto* dialog = static_cast<FormDialog*>(d);
    if (&dialog->view().form() == &form) return &dialog->view();
  }
  return &form == &main_ ? view_ : nullptr;
}

QSize MainWindow::naturalSize() const {
  QWidget* body = centralWidget();
  QWidget* content = scroll_->widget();
  // The style's sizes apply once a widget is polished, which showing does; ask for it now.
  body->ensurePolished();
  content->ensurePolished();
  // Groups shown or hidden just now: their layouts learn of it from posted events.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  for (QLayout* layout : body->findChildren<QLayout*>()) layout->invalidate();
  for (QLayout* layout : content->findChildren<QLayout*>()) layout->invalidate();
  body->layout()->invalidate();
  return measuredSize();
}

QSize MainWindow::measuredSize() const {
  QWidget* body = centralWidget();
  QWidget* content = scroll_->widget();
  // The left column, and beside it the configuration groups when they are shown.
  QSize inside = left_->sizeHint().expandedTo(left_->minimumSizeHint());
  if (configShown_) {
    const int frame = 2 * scroll_->frameWidth();
    const QSize groups = content->sizeHint().expandedTo(content->minimumSizeHint()) + QSize(frame, frame);
    // The room between the two columns of the window's grid.
    const auto* columns = qobject_cast<const QGridLayout*>(body->layout());
    const int gap = columns ? columns->horizontalSpacing() : body->layout()->spacing();
    inside = QSize(inside.width() + gap + groups.width(), std::max(inside.height(), groups.height()));
  }
  const QMargins margins = body->layout()->contentsMargins();
  inside += QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
  const int width = inside.width();
  const int menu = std::max(menuBar()->sizeHint().height(), menuBar()->heightForWidth(width));
  // The status bar under the groups: a verify's or a comparison's result, the wait for a lost adapter.
  return QSize(width, inside.height() + menu + statusBar()->sizeHint().height());
}

QSize MainWindow::screenFit(QSize natural) const {
  QScreen* screen = QApplication::primaryScreen();
  if (!screen) return natural;
  // The frame the window system adds is known only once shown.
  const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
  const QSize room = screen->availableGeometry().size() - frame;
  // Groups cut in one direction scroll that way: their scroll bar takes room in the other.
  if (configShown_) {
    const int bar = scroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    if (natural.width() > room.width()) natural.rheight() += bar;
    if (natural.height() > room.height()) natural.rwidth() += bar;
  }
  return natural.boundedTo(room);
}

void MainWindow::fitToForm() { applySize(screenFit(naturalSize())); }

void MainWindow::applySize(QSize size) {
  resize(size);
  fitted_ = size;
  QScreen* screen = QApplication::primaryScreen();
  if (!screen || !isVisible()) return;
  // A window grown past the screen's edge moves back onto it.
  const QSize frame = frameGeometry().size() - geometry().size();
  const QRect area = screen->availableGeometry();
  QPoint at = pos();
  at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width() - frame.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height() - frame.height())));
  if (at != pos()) move(at);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest && (watched == scroll_->widget() || watched == left_) &&
      !refitPending_) {
    refitPending_ = true;
    QTimer::singleShot(0, this, [this] {
      refitPending_ = false;
      const QSize need = scroll_->widget()->minimumSizeHint();
      const QSize room = scroll_->maximumViewportSize();
      const bool groupsCut = configShown_ && (need.width() > room.width() || need.height() > room.height());
      const bool leftCut =
          left_->sizeHint().width() > left_->width() || left_->minimumSizeHint().height() > left_->height();
      if (size() != fitted_ || !(groupsCut || leftCut)) return;
      // The layouts have taken the change in already: measured as they are, without asking them
      // again, which would post the next request. A window the screen already bounds stays.
      const QSize want = screenFit(measuredSize());
      if (want != size()) applySize(want);
    });
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing logs out locally and closes the port; it may run a pause, so do it once.
  if (!main_.Terminated()) main_.FormClose();
  event->accept();
}

FormDialog::FormDialog(Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(QString::fromStdString(form.caption()));
  setObjectName(QString::fromStdString(form.name()));
  // Notices without a caption are the program's to close, not the user's: no title bar, whose
  // buttons some window managers (openbox) add to every dialog that has one, and a border of
  // their own.
  if (form.caption().empty())
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  else
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  BuildDialogLayout(form, this);
  view_ = new FormView(form, this);
  QPointer<FormDialog> self(this);
  form.observe([self](const Form& f) {
    if (!self) return;
    if (f.visible()) {
      self->show();
      self->raise();
    } else if (self->isVisible()) {
      self->done(QDialog::Rejected);
    }
  });
  if (form.visible()) show();
}

void FormDialog::runModal() {
  setWindowModality(Qt::ApplicationModal);
  form_.setVisible(true);
  if (form_.visible()) exec();
  // Whatever ended the dialog, the form is closed now.
  form_.setVisible(false);
}

void FormDialog::reject() { form_.Close(); }

void FormDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!(windowFlags() & Qt::FramelessWindowHint)) return;
  QPainter painter(this);
  qDrawShadePanel(&painter, rect(), palette(), false, 1);
}

}  // namespace kx5
