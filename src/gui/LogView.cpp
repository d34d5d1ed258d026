#include "gui/LogView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace kx5 {

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // the log only grows; keeping undo steps would cost memory per line
}

void LogView::appendLine(const std::string& utf8, Color color) {
  QTextCharFormat format;
  format.setForeground(QColor(color.r, color.g, color.b));
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (!shown_.empty()) cursor.insertBlock();
  cursor.insertText(QString::fromStdString(utf8), format);
  shown_.push_back(utf8);
  // The caret follows the newest line, so the view scrolls with the log.
  setTextCursor(cursor);
  ensureCursorVisible();
}

void LogView::clearLines() {
  clear();
  shown_.clear();
}

void LogView::showLines(const std::vector<std::string>& lines, Color color) {
  const bool continues =
      shown_.size() <= lines.size() && std::equal(shown_.begin(), shown_.end(), lines.begin());
  if (!continues) clearLines();
  for (std::size_t i = shown_.size(); i < lines.size(); ++i) appendLine(lines[i], color);
}

}  // namespace kx5
