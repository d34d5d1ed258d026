#include "gui/LogWidget.h"

#include <QTextBlock>
#include <QTextCursor>

namespace kx5 {

namespace {
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
Color FromQColor(const QColor& c) {
  return Rgb(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}
}  // namespace

LogWidget::LogWidget(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // the log only grows; keeping undo steps would cost memory per line
  // Read-only to the keyboard: the lines are what the device sent, and what is saved and
  // printed; Tab moves on to the next control instead of typing into the log.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    if (!updating_) userEdited();
  });
}

void LogWidget::bind(LogView& model) {
  model_ = &model;
  showAll(model.lines());
  model.observe([this](LogView::Change change, const LogView& view) {
    switch (change) {
      case LogView::Change::Appended:
        appendLine(view.lines().back().text, view.lines().back().color);
        break;
      case LogView::Change::Replaced:
      case LogView::Change::Cleared:
        if (!updating_) showAll(view.lines());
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
  updating_ = true;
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
  updating_ = false;
}

void LogWidget::clearLines() {
  updating_ = true;
  clear();
  lineCount_ = 0;
  updating_ = false;
}

void LogWidget::showAll(const std::vector<TextLine>& lines) {
  clearLines();
  for (const auto& line : lines) appendLine(line.text, line.color);
}

void LogWidget::userEdited() {
  if (!model_) return;
  std::vector<TextLine> lines;
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    Color color = clBlack;
    if (block.begin() != block.end())
      color = FromQColor(block.begin().fragment().charFormat().foreground().color());
    lines.push_back({block.text().toStdString(), color});
  }
  if (lines.size() == 1 && lines[0].text.empty()) lines.clear();  // an emptied view holds no line
  lineCount_ = static_cast<int>(lines.size());
  updating_ = true;  // the model's echo of this change must not rebuild what the user is typing in
  model_->ReplaceAll(std::move(lines));
  updating_ = false;
}

}  // namespace kx5
