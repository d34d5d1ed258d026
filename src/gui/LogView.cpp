#include "gui/LogView.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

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
  if (lines_ > 0) cursor.insertBlock();
  cursor.insertText(QString::fromStdString(utf8), format);
  ++lines_;
  // The caret follows the newest line, so the view scrolls with the log.
  setTextCursor(cursor);
  ensureCursorVisible();
}

void LogView::clearLines() {
  clear();
  lines_ = 0;
}

}  // namespace kx5
