/*
 * Holds the log's lines and the colour in force, and tells the observers of what happens to them.
 * Methods that alter the lines bring lines_ and current_ up to date before they call notify, so an
 * observer reads the finished state. LogTextFile turns lines into the bytes of a file, without
 * their colours.
 */
#include "eventlog/LogView.h"

#include <algorithm>
#include <iterator>

#include "platform/Cp1250.h"
#include "platform/Utf8.h"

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
  current_ = lines_.empty() ? clBlack : lines_.back().color;
  notify(Change::Replaced);
}

void LogView::Clear() {
  lines_.clear();
  current_ = clBlack;
  notify(Change::Cleared);
}

void LogView::CaretToEnd() { notify(Change::CaretToEnd); }

void LogView::EditLines(std::size_t first, std::size_t count, std::vector<TextLine> replacement) {
  // `first` is clamped before `count`, or the subtraction below could wrap around. With 5 lines,
  // first 4 and count 3 remove one line; first 9 becomes 5, removes nothing, and the replacement
  // goes to the end.
  first = std::min(first, lines_.size());
  count = std::min(count, lines_.size() - first);
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first);
  lines_.erase(at, at + static_cast<std::ptrdiff_t>(count));
  // The erase made `at` invalid, so the place is found anew from begin().
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                std::make_move_iterator(replacement.begin()), std::make_move_iterator(replacement.end()));
  current_ = lines_.empty() ? clBlack : lines_.back().color;
  notify(Change::Edited);
}

bool LogView::CanHold(char32_t ch) { return (ch >= 0x20 || ch == '\t') && ch != 0x7F && IsCp1250(ch); }

std::string LogView::Holdable(std::string_view utf8) {
  std::u32string kept;
  const std::u32string chars = Utf8ToU32(utf8);
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t ch = chars[i];
    if (ch == '\r' || ch == '\n') {
      // The LF of a CR LF is skipped here, so CR LF CR gives two breaks, not three.
      if (ch == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
      kept.push_back('\n');
    } else if (CanHold(ch)) {
      kept.push_back(ch);
    }
  }
  return U32ToUtf8(kept);
}

void AppendLogLine(LogView& view, const std::string& text, Color color) { view.AppendLine(text, color); }

std::string LogTextFile(const std::vector<TextLine>& lines) {
  std::string out;
  for (const auto& line : lines) {
    const Bytes bytes = EncodeCp1250Lossy(line.text);
    out.append(bytes.begin(), bytes.end());
    out += "\r\n";
  }
  return out;
}

}  // namespace kx5
