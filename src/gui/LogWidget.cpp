#include "gui/LogWidget.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

namespace kx5 {

namespace {
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
Color FromQColor(const QColor& c) {
  return Rgb(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
             static_cast<std::uint8_t>(c.blue()));
}

// Whatever the reason the model's change is shown, the widget does not take it for the user's.
struct Mirroring {
  explicit Mirroring(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~Mirroring() { flag_ = was_; }
  bool& flag_;
  bool was_;
};
}  // namespace

LogWidget::LogWidget(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setUndoRedoEnabled(false);  // the log only grows; keeping undo steps would cost memory per line
  // Editable, but Tab moves on to the next control instead of typing into the log.
  setTabChangesFocus(true);
  // Typing goes through the key filter below; an input method would bypass it.
  setAttribute(Qt::WA_InputMethodEnabled, false);
  connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
    if (!mirroring_ && model_) userEdited(position, added);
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
        showAll(view.lines());
        break;
      case LogView::Change::Edited:
        break;  // made here: the widget shows it already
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
  const Mirroring mirroring(mirroring_);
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
  const Mirroring mirroring(mirroring_);
  clear();
  lineCount_ = 0;
}

void LogWidget::showAll(const std::vector<TextLine>& lines) {
  const Mirroring mirroring(mirroring_);
  clearLines();
  for (const auto& line : lines) appendLine(line.text, line.color);
}

void LogWidget::keyPressEvent(QKeyEvent* event) {
  // A character the model refuses changes nothing, a selection included.
  const std::u32string typed = event->text().toStdU32String();
  const bool printable = !typed.empty() && typed[0] >= 0x20 && typed[0] != 0x7F;
  if (!isReadOnly() && printable && !(event->modifiers() & Qt::ControlModifier) &&
      !std::all_of(typed.begin(), typed.end(), LogView::CanHold)) {
    event->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool LogWidget::canInsertFromMimeData(const QMimeData* source) const { return source->hasText(); }

void LogWidget::insertFromMimeData(const QMimeData* source) {
  // Plain text only, in the colour at the caret: pasted formatting would be no line's colour.
  const std::string kept = LogView::Holdable(source->text().toStdString());
  if (!kept.empty()) textCursor().insertText(QString::fromStdString(kept));
}

int LogWidget::documentLineCount() const {
  // An empty document still has its one empty block: that is no line.
  return document()->isEmpty() ? 0 : document()->blockCount();
}

std::vector<TextLine> LogWidget::documentLines(int first, int last) const {
  std::vector<TextLine> out;
  for (QTextBlock block = document()->findBlockByNumber(first);
       block.isValid() && block.blockNumber() <= last; block = block.next()) {
    // A line's colour is that of its first character; an empty one keeps the colour typing there takes.
    QColor colour = block.charFormat().foreground().color();
    if (auto it = block.begin(); !it.atEnd()) colour = it.fragment().charFormat().foreground().color();
    out.push_back({block.text().toStdString(), FromQColor(colour)});
  }
  return out;
}

void LogWidget::userEdited(int position, int added) {
  const int before = static_cast<int>(model_->lines().size());
  const int now = documentLineCount();
  if (now == 0) {
    model_->EditLines(0, model_->lines().size(), {});
  } else {
    // The edit touched the blocks from the one holding `position` to the one holding its end;
    // they replace as many lines of the model as there were before the edit.
    const int first = document()->findBlock(position).blockNumber();
    const int last = std::max(first, document()->findBlock(position + added).blockNumber());
    const int replaced = (last - first + 1) - (now - before);
    if (before == 0 || first < 0 || replaced < 0 || first + replaced > before)
      model_->EditLines(0, model_->lines().size(), documentLines(0, now - 1));  // never out of step
    else
      model_->EditLines(static_cast<std::size_t>(first), static_cast<std::size_t>(replaced),
                        documentLines(first, last));
  }
  lineCount_ = now;
}

}  // namespace kx5
