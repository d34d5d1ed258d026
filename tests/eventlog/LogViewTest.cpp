/*
 * Checks the log view's model without any window: coloured lines go in, observers are told of each
 * change, and the lines can be written out as a text file. The view tests compare the resulting
 * lines and the recorded notifications, since a front-end has to follow both. Text appended
 * without a colour depends on whatever line is last at that moment, so the order of calls matters.
 * The remaining tests cover which characters the view accepts and the bytes of the saved file.
 */
#include <gtest/gtest.h>

#include "eventlog/LogView.h"

namespace kx5 {
namespace {

TEST(LogView, LinesKeepTheirColoursAndAPlainLineTakesTheLastOne) {
  LogView view;
  std::vector<std::pair<LogView::Change, std::size_t>> seen;
  // Recording the line count inside the callback shows that observers run after the change:
  // ReplaceAll reports 1 and Clear reports 0, the new sizes.
  view.observe(
      [&](LogView::Change change, const LogView& v) { seen.emplace_back(change, v.lines().size()); });
  AppendLogLine(view, "a", clRed);
  AppendLogLine(view, "b", clGreen);
  view.AppendInCurrentColor(" Koniec historii");
  view.CaretToEnd();
  EXPECT_EQ(view.lines(),
            (std::vector<TextLine>{{"a", clRed}, {"b", clGreen}, {" Koniec historii", clGreen}}));
  view.ReplaceAll({{"typed", clBlue}});
  view.AppendInCurrentColor("more");
  EXPECT_EQ(view.lines().back(), (TextLine{"more", clBlue}));
  // Clearing also drops the colour carried over: with no last line, the next plain one is black,
  // not the earlier blue.
  view.Clear();
  view.AppendInCurrentColor("after clear");
  EXPECT_EQ(view.lines().back().color, clBlack);
  using C = LogView::Change;
  // Moving the caret notifies too, although the count stays at 3.
  EXPECT_EQ(seen, (std::vector<std::pair<C, std::size_t>>{{C::Appended, 1},
                                                          {C::Appended, 2},
                                                          {C::Appended, 3},
                                                          {C::CaretToEnd, 3},
                                                          {C::Replaced, 1},
                                                          {C::Appended, 2},
                                                          {C::Cleared, 0},
                                                          {C::Appended, 1}}));
}

// The user's edits as a front-end hands them over: a range of lines replaced.
TEST(LogView, EditsReplaceTheirLinesAndTheLastLineGivesTheColour) {
  const std::vector<TextLine> start{{"a", clRed}, {"b", clGreen}, {"c", clBlue}};
  const struct {
    const char* what;
    // Zero-based index of the first line replaced, and how many go; a count of 1 with two
    // replacement lines is a split.
    std::size_t first, count;
    std::vector<TextLine> replacement;
    std::vector<TextLine> after;
  } cases[] = {
      {"typed into a line", 1, 1, {{"b!", clGreen}}, {{"a", clRed}, {"b!", clGreen}, {"c", clBlue}}},
      {"split by Enter",
       0,
       1,
       {{"", clRed}, {"a", clRed}},
       {{"", clRed}, {"a", clRed}, {"b", clGreen}, {"c", clBlue}}},
      {"two joined", 1, 2, {{"bc", clGreen}}, {{"a", clRed}, {"bc", clGreen}}},
      {"all deleted", 0, 3, {}, {}},
      {"beyond the end, clamped",
       5,
       9,
       {{"d", clBlack}},
       {{"a", clRed}, {"b", clGreen}, {"c", clBlue}, {"d", clBlack}}},
  };
  for (const auto& c : cases) {
    LogView view;
    view.ReplaceAll(start);
    std::vector<LogView::Change> seen;
    // Observed only after the starting lines are in, so their Replaced is not recorded.
    view.observe([&](LogView::Change change, const LogView&) { seen.push_back(change); });
    // With three lines, first 5 is clamped to 3 and nothing is left to remove, so "d" lands at the
    // end.
    view.EditLines(c.first, c.count, c.replacement);
    EXPECT_EQ(view.lines(), c.after) << c.what;
    EXPECT_EQ(seen, std::vector<LogView::Change>{LogView::Change::Edited}) << c.what;
    view.AppendInCurrentColor("next");
    EXPECT_EQ(view.lines().back().color, c.after.empty() ? clBlack : c.after.back().color) << c.what;
  }
}

// What the user may put into the view: what the text file holds, never a character it would
// turn into "?".
TEST(LogView, TypingAndPastingKeepWhatTheTextFileCanHold) {
  const struct {
    const char* pasted;
    const char* kept;
  } cases[] = {
      {"zażółć €", "zażółć €"},
      {"a\r\nb\rc\nd", "a\nb\nc\nd"},
      {"x\ty", "x\ty"},
      {"emoji \xF0\x9F\x98\x80 arrow \xE2\x86\x92 ñ", "emoji  arrow  "},
      {"bell\x07 del\x7F", "bell del"},
  };
  // CR LF counts as one line break and a lone CR becomes LF. Unholdable characters vanish while
  // the spaces around them stay, hence the double space after "emoji".
  for (const auto& c : cases) EXPECT_EQ(LogView::Holdable(c.pasted), c.kept) << c.pasted;
  for (const char32_t ch : {U'a', U'ą', U'€', U' '}) EXPECT_TRUE(LogView::CanHold(ch)) << int(ch);
  // A line feed is refused as a single character, though Holdable keeps it as a line break; 0xD83D
  // is half a surrogate pair.
  for (const char32_t ch : {U'\n', U'\x7F', U'ñ', char32_t{0x1F600}, char32_t{0xD83D}})
    EXPECT_FALSE(LogView::CanHold(ch)) << int(ch);
}

TEST(LogTextFile, Windows1250LinesEndedByCrLf) {
  EXPECT_EQ(LogTextFile({}), "");
  // An empty line still gets its CR LF, and colours leave no trace in the file.
  EXPECT_EQ(LogTextFile({{" Brak 230V ", clRed}, {"", clBlack}, {"zdarzeń", clBlack}}),
            " Brak 230V \r\n\r\nzdarze\xF1\r\n");
  // What the user typed beyond the code page is written as "?".
  EXPECT_EQ(LogTextFile({{"a\xE2\x82\xAC\xE4\xB8\xAD", clBlack}}), "a\x80?\r\n");
}

}  // namespace
}  // namespace kx5
