#include "gui/LogWidget.h"

#include <QTextCursor>

namespace kx5 {

namespace {
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
}  // namespace

LogWidget::LogWidget(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // the log only grows; keeping undo steps would cost memory per line
  // Read-only to the keyboard: the lines are what the device sent, and what is saved and
  // printed; Tab moves on to the next control instead of typing into the log.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
}

void LogWidget::bind(LogView& model) {
  showAll(model.lines());
  model.observe([this](LogView::Change change, const LogView& view) {
    switch (change) {
      case LogView::Change::Appended:
        appendLine(view.lines().back().text, view.lines().back().color);
        break;
      case LogView::Change::Replaced:
      case LogView::Change::Cleared:
        showAll(view.lines());
        break;
      case LogView::Change::CaretToEnd: {
        QTextCursor cursor = textCursor();
        cursor.movePosition(QTextCursor::End);
        setTextCursor(cursor);
        ensureCursorVisible();
        break;
      }
    }
  });
}

void LogWidget::appendLine(const std::string& utf8, Color color) {
  QTextCharFormat format;
  format.setForeground(ToQColor(color));
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  if (lineCount_ > 0) cursor.insertBlock();
  cursor.insertText(QString::fromStdString(utf8), format);
  ++lineCount_;
  // The caret follows the newest line, so the view scrolls with the log.
  setTextCursor(cursor);
  ensureCursorVisible();
}

void LogWidget::clearLines() {
  clear();
  lineCount_ = 0;
}

void LogWidget::showAll(const std::vector<TextLine>& lines) {
  clearLines();
  for (const auto& line : lines) appendLine(line.text, line.color);
}

}  // namespace kx5
