#pragma once
// The generic view of one Form: a widget per control by its kind, parented as
// the controls are, placed from their geometry scaled to the program's font,
// mirroring every property change, and forwarding what the user does to the
// model (typed characters go through Control::TypeChar so that the model's key
// filters decide, then the widget shows the model's text).
//
// Re-entrancy: forwarded actions may run the core's nested waits; the view
// never deletes a widget while that happens, and observers hold weak pointers,
// so a model that outlives its view notifies nobody.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

#include "app/Control.h"

class QMenuBar;

namespace kx5 {

// VCL pixels (MS Sans Serif 8) to this program's pixels.
double LayoutScale();

// The accessible name of a control: its caption, else the label beside it, else
// its hint, else its name.
std::string AccessibleNameOf(const Control& control);

class FormView : public QObject {
 public:
  // Builds the controls of `form` into `client`; menu items go into `menuBar` when given.
  FormView(Form& form, QWidget* client, QMenuBar* menuBar = nullptr);

  Form& form() const { return form_; }
  // The widget, menu or action bound to the control.
  QObject* objectFor(const Control& control) const;
  // Size of the client area: the visible top-level controls and a margin.
  QSize clientSize() const;
  // Called after the client size may have changed (a group shown or hidden).
  std::function<void()> onResize;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QObject* create(Control& control, QWidget* parent, QMenuBar* menuBar);
  void bindActions(Control& control, QObject* object);
  void layoutChildren(const Control* container);
  QSize sizeOf(const Control& control, QWidget* widget) const;
  bool typeInto(Control& control, QWidget* edit, const QString& text, int key);
  void showContextMenu(Control& control, QWidget* edit, const QPoint& at);
  QWidget* containerWidget(const Control* container) const;
  bool HoldsControls(const Control& c) const;
  void fitPage(const Control& page);
  QRect childrenRect(const Control& container) const;
  void fitToContent(const Control& c, QWidget* w, int maxWidth);
  void growPlacedGroups();

  Form& form_;
  QWidget* client_;
  std::map<const Control*, QPointer<QObject>> objects_;
  std::map<QObject*, Control*> controlOf_;
};

}  // namespace kx5
