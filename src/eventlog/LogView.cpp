/*
 * Holds the log's lines and tells the observers of a change only after making it, so they read the
 * new state.
 */
#include "eventlog/LogView.h"

#include "platform/Cp1250.h"

namespace kx5 {

void LogView::notify(Change change) {
  for (const auto& observer : observers_) observer(change, *this);
}

void LogView::AppendLine(const std::string& text, Color color) {
  current_ = color;
  AppendInCurrentColor(text);
}

void LogView::AppendInCurrentColor(const std::string& text) {
  lines_.push_back({text, current_});
  notify(Change::Appended);
}

void LogView::ReplaceAll(std::vector<TextLine> lines) {
  lines_ = std::move(lines);
  // Taken from lines_ because the parameter has been moved from; with no lines the colour falls
  // back to black.
  current_ = lines_.empty() ? clBlack : lines_.back().color;
  notify(Change::Replaced);
}

void LogView::Clear() {
  lines_.clear();
  current_ = clBlack;
  notify(Change::Cleared);
}

void LogView::CaretToEnd() { notify(Change::CaretToEnd); }

void AppendLogLine(LogView& view, const std::string& text, Color color) { view.AppendLine(text, color); }

std::string LogTextFile(const std::vector<TextLine>& lines) {
  std::string out;
  for (const auto& line : lines) {
    // Encoded line by line, with CR LF added as raw bytes; no lines give an empty string.
    const Bytes bytes = EncodeCp1250Lossy(line.text);
    out.append(bytes.begin(), bytes.end());
    out += "\r\n";
  }
  return out;
}

}  // namespace kx5
