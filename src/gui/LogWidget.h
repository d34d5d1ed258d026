#pragma once
// The coloured log view `trm`: mirrors the log model line by line, keeps the
// caret at the end as records arrive, and is read-only (Tab moves on): the model
// is the one source of its text, so saving and printing take what it shows.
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

  int lineCount_ = 0;
};

}  // namespace kx5
