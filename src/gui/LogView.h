#pragma once
// The coloured log view: lines appended at the end with the caret kept there,
// as the event log arrives line by line.
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace kx5 {

class LogView : public QPlainTextEdit {
 public:
  explicit LogView(QWidget* parent = nullptr);
  void appendLine(const std::string& utf8, Color color);
  void clearLines();
  int lineCount() const { return static_cast<int>(shown_.size()); }
  // Shows exactly `lines`: appends when they continue what is shown, else starts over.
  void showLines(const std::vector<std::string>& lines, Color color);

 private:
  std::vector<std::string> shown_;  // to tell a grown log from a replaced one
};

}  // namespace kx5
