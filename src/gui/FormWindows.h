#pragma once
// Windows for the model's forms: the main window with its menu, and a dialog for
// every other form, shown and hidden as the form's visibility says (modally
// when the host shows it so).
#include <QDialog>
#include <QMainWindow>
#include <QScrollArea>

#include "controls/Control.h"
#include "gui/FormView.h"

namespace kx5 {

class TMain;

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(TMain& main);
  FormView& view() { return *view_; }
  // The views of the small windows that live as long as the main window.
  FormView* viewOf(const Form& form) const;
  // The size that shows every visible group without scrolling.
  QSize naturalSize() const;
  // The configuration groups' scroll area; the left column beside it does not scroll.
  QScrollArea* scrollArea() const { return scroll_; }
  QWidget* leftColumn() const { return left_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Grows or shrinks with the configuration groups, as far as the screen allows.
  void fitToForm();
  // The size the layouts ask for now, without making them measure again.
  QSize measuredSize() const;
  // `natural` within the screen, with room for the groups' scroll bar where they scroll.
  QSize screenFit(QSize natural) const;
  void applySize(QSize size);
  TMain& main_;
  QScrollArea* scroll_;
  QWidget* left_;
  FormView* view_;
  bool configShown_ = false;
  QSize fitted_;  // the size fitToForm gave; another one was chosen by the user
  bool refitPending_ = false;
  std::vector<QDialog*> sideWindows_;
};

class FormDialog : public QDialog {
 public:
  FormDialog(Form& form, QWidget* parent);
  FormView& view() { return *view_; }
  // Runs until the form closes.
  void runModal();

  // Escape and the close button ask the form, which may refuse.
  void reject() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Form& form_;
  FormView* view_;
};

}  // namespace kx5
