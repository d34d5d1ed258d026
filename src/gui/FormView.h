#pragma once
// The binder of one Form: every control of the form is matched, by its name, to
// the widget (or menu, or action) of that object name that a layout has placed
// (gui/Layouts.cpp, from the layout tables); the binder then mirrors every property change into it and
// forwards what the user does to the model (typed characters go through
// Control::TypeChar so that the model's key filters decide, then the widget
// shows the model's text).
//
// Re-entrancy: forwarded actions may run the core's nested waits; the binder
// never deletes a widget while that happens, and observers hold weak pointers,
// so a model that outlives its view notifies nobody.
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "controls/Control.h"

namespace kx5 {

// A widget for the control by its kind, named after the control, for a layout to place.
// The arrows of a spin button are tool buttons; menu items are not widgets.
QWidget* CreateWidget(const Control& control, QWidget* parent);

// A status line: a text longer than its room is shortened in the middle, where a message's
// path has its least telling part, and its tooltip shows the whole text. It takes the width
// the bar gives it, whatever its text, so nothing beside it moves.
class StatusLine : public QLabel {
 public:
  explicit StatusLine(QWidget* parent);
  QString shownText() const;  // the text as it shows now
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

// Widget properties a layout sets and the binder reads.
inline constexpr char kMnemonicProperty[] = "kx5Mnemonic";  // QChar: the letter marked in the caption
inline constexpr char kSpinProperty[] = "kx5Spin";          // QString: the spin button stepping this field

class FormView : public QObject {
 public:
  // Binds the controls of `form` to the objects under `root` named after them.
  FormView(Form& form, QObject* root);

  Form& form() const { return form_; }
  // The widget, menu or action bound to the control; null when there is none.
  QObject* objectFor(const Control& control) const;
  // Called after a top-level control of the form changed (shown, hidden, retitled).
  std::function<void(const Control&)> onTopLevelChange;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void bindActions(Control& control, QObject* object);
  bool typeInto(Control& control, QWidget* edit, const QString& text, int key);
  void showContextMenu(Control& control, QWidget* edit, const QPoint& at);
  bool stepSpin(Control& field, bool up);

  Form& form_;
  std::map<const Control*, QPointer<QObject>> objects_;
  std::map<QObject*, Control*> controlOf_;
};

}  // namespace kx5
