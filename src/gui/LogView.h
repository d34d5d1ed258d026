#pragma once
// The coloured log view: lines appended at the end with the caret kept there,
// as the event log arrives line by line.
#include <QPlainTextEdit>
#include <string>

#include "platform/Host.h"

namespace kx5 {

class LogView : public QPlainTextEdit {
 public:
  explicit LogView(QWidget* parent = nullptr);
  void appendLine(const std::string& utf8, Color color);
  void clearLines();
  int lineCount() const { return lines_; }

 private:
  int lines_ = 0;
};

}  // namespace kx5
