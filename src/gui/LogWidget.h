#pragma once
// The coloured log view `trm`: mirrors the log model line by line, keeps the
// caret at the end as records arrive, and is read-only to the keyboard (Tab moves
// on). A change made to its text all the same goes back to the model, so that
// saving and printing take exactly what the view shows.
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "eventlog/LogView.h"

namespace kx5 {

class LogWidget : public QPlainTextEdit {
 public:
  explicit LogWidget(QWidget* parent = nullptr);
  // Shows the model and follows it from now on; the model must outlive the widget.
  void bind(LogView& model);

  void appendLine(const std::string& utf8, Color color);
  void clearLines();
  int lineCount() const { return lineCount_; }

 private:
  void showAll(const std::vector<TextLine>& lines);
  void userEdited();

  LogView* model_ = nullptr;
  int lineCount_ = 0;
  bool updating_ = false;  // the widget is being changed by the model, not by the user
};

}  // namespace kx5
