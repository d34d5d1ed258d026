#pragma once
// The log view `trm` as a model: coloured lines that the program appends; the
// user reads them and cannot edit them. Saving and printing take whatever it
// holds. A view (the Qt rich-text widget) mirrors it through the observer.
//
// Threading: loop thread only. Observers must not change the view they watch.
#include <functional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace kx5 {

class LogView {
 public:
  enum class Change { Appended, Replaced, Cleared, CaretToEnd };
  // For Appended the new line is lines().back(); for the others read lines().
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
