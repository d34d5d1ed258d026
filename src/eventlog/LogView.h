#pragma once
// The log view `trm` as a model: coloured lines that the program appends and the
// user may edit (a technician annotates a log before printing it). Saving and
// printing take whatever it holds; the CSV, the chart and the report take the
// downloaded records instead (LogPanel). A view (the Qt rich-text widget) mirrors
// it through the observer and hands the user's edits back with EditLines.
//
// Threading: loop thread only. Observers must not change the view they watch.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"

namespace kx5 {

class LogView {
 public:
  enum class Change { Appended, Replaced, Cleared, CaretToEnd, Edited };
  // For Appended the new line is lines().back(); for the others read lines().
  // Edited comes from the view that made the edit, which already shows it.
  using Observer = std::function<void(Change, const LogView&)>;

  const std::vector<TextLine>& lines() const { return lines_; }
  bool empty() const { return lines_.empty(); }

  // Sets the colour at the insertion point, then adds the line in it.
  void AppendLine(const std::string& text, Color color);
  // Adds a line in the colour in force at the end: that of the last appended line.
  void AppendInCurrentColor(const std::string& text);
  // Puts `lines` in place of every line it held; the colour in force becomes the last line's.
  void ReplaceAll(std::vector<TextLine> lines);
  void Clear();
  // Focus, caret after the last character, caret scrolled into view.
  void CaretToEnd();

  // The user's edit: the `count` lines from `first` on became `replacement` (a line
  // typed into, split by Enter, joined, pasted over). Out-of-range values are clamped.
  void EditLines(std::size_t first, std::size_t count, std::vector<TextLine> replacement);
  // Whether the user may type `ch` into the view: what the text file can hold
  // (Windows-1250), not control characters; an edit is never lost on saving.
  static bool CanHold(char32_t ch);
  // Pasted text as the view can hold it: line breaks kept (CR LF and CR as one),
  // tabs kept, every other character it cannot hold dropped.
  static std::string Holdable(std::string_view utf8);

  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

 private:
  void notify(Change change);

  std::vector<TextLine> lines_;
  Color current_ = clBlack;
  std::vector<Observer> observers_;
};

// Appends one line of the log in its colour.
void AppendLogLine(LogView& view, const std::string& text, Color color);

// The text file of the view: Windows-1250, every line ended by CR LF. A
// character the code page lacks is written as "?".
std::string LogTextFile(const std::vector<TextLine>& lines);

}  // namespace kx5
