#include "gui/FormWindows.h"

#include <QEvent>
#include <functional>

#include "gui/LogWidget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

#include "app/TMain.h"

namespace kx5 {

namespace {
// Calls back when a mouse button goes down on an enabled widget.
class MouseDownForwarder : public QObject {
 public:
  MouseDownForwarder(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}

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
  auto* client = new QWidget(this);
  setCentralWidget(client);
  view_ = new FormView(main, client, menuBar());
  view_->onResize = [this] { fitToForm(); };
  if (auto* log = dynamic_cast<LogWidget*>(view_->objectFor(main.log.trm))) log->bind(main.log.lines);
  // "STOP" also acts on a mouse button pressed on it, any button.
  if (auto* stop = qobject_cast<QWidget*>(view_->objectFor(main.log.ButtonSTOP)))
    stop->installEventFilter(new MouseDownForwarder(stop, [&main] { main.ButtonSTOPMouseDown(); }));
  for (Form* form : std::initializer_list<Form*>{&main.FormProgres, &main.FormCom, &main.FormJakieCOM})
    sideWindows_.push_back(new FormDialog(*form, this));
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

void MainWindow::fitToForm() {
  centralWidget()->setFixedSize(view_->clientSize());
  setFixedSize(sizeHint());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing logs out locally and closes the port; it may run a pause, so do it once.
  if (!main_.Terminated()) main_.FormClose();
  event->accept();
}

FormDialog::FormDialog(Form& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(QString::fromStdString(form.caption()));
  setObjectName(QString::fromStdString(form.name()));
  // Notices without a caption are the program's to close, not the user's.
  if (form.caption().empty())
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  else
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  view_ = new FormView(form, this);
  view_->onResize = [this] { fitToForm(); };
  fitToForm();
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

void FormDialog::fitToForm() { setFixedSize(view_->clientSize()); }

void FormDialog::runModal() {
  setWindowModality(Qt::ApplicationModal);
  form_.setVisible(true);
  if (form_.visible()) exec();
  // Whatever ended the dialog, the form is closed now.
  form_.setVisible(false);
}

void FormDialog::reject() { form_.Close(); }

}  // namespace kx5
