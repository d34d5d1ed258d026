#pragma once
// The coloured log view `trm`: mirrors the log model line by line, keeps the
// caret at the end as records arrive, and lets the user edit its text (a note
// typed beside a record before printing): each edit goes back to the model, the
// one source of what is saved and printed. Tab moves on to the next control, so
// nothing is typed into the log by accident; a character the text file cannot
// hold is refused as typed, and dropped from what is pasted.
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

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  void showAll(const std::vector<TextLine>& lines);
  // The document changed from `position` on: hands the user's edit to the model.
  void userEdited(int position, int added);
  // The lines the document holds now, from `first` to `last` (block numbers).
  std::vector<TextLine> documentLines(int first, int last) const;
  int documentLineCount() const;

  LogView* model_ = nullptr;
  bool mirroring_ = false;  // the widget is showing the model's change, not the user's
  int lineCount_ = 0;
};

}  // namespace kx5
