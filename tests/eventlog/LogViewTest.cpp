/*
 * Checks the model behind the log window and the text file made from it. The view keeps coloured
 * lines, remembers a current colour for lines added without one, and reports each change to its
 * observer.
 */
#include <gtest/gtest.h>

#include "eventlog/LogView.h"

namespace kx5 {
namespace {

TEST(LogView, LinesKeepTheirColoursAndAPlainLineTakesTheLastOne) {
  LogView view;
  // Stores the line count at the moment of each call, which shows that the observer runs after the
  // change is made.
  std::vector<std::pair<LogView::Change, std::size_t>> seen;
  view.observe(
      [&](LogView::Change change, const LogView& v) { seen.emplace_back(change, v.lines().size()); });
  AppendLogLine(view, "a", clRed);
  AppendLogLine(view, "b", clGreen);
  view.AppendInCurrentColor(" Koniec historii");
  view.CaretToEnd();
  EXPECT_EQ(view.lines(),
            (std::vector<TextLine>{{"a", clRed}, {"b", clGreen}, {" Koniec historii", clGreen}}));
  // Replacing the lines also moves the current colour to that of the last new line, here blue;
  // Clear sets it back to black.
  view.ReplaceAll({{"typed", clBlue}});
  view.AppendInCurrentColor("more");
  EXPECT_EQ(view.lines().back(), (TextLine{"more", clBlue}));
  view.Clear();
  view.AppendInCurrentColor("after clear");
  EXPECT_EQ(view.lines().back().color, clBlack);
  using C = LogView::Change;
  EXPECT_EQ(seen, (std::vector<std::pair<C, std::size_t>>{{C::Appended, 1},
                                                          {C::Appended, 2},
                                                          {C::Appended, 3},
                                                          {C::CaretToEnd, 3},
                                                          {C::Replaced, 1},
                                                          {C::Appended, 2},
                                                          {C::Cleared, 0},
                                                          {C::Appended, 1}}));
}

// The last line gets its CR LF too, and an empty line is written as the line end alone. In the
// last check the three UTF-8 bytes of the euro sign become the single byte 80, and the three of
// the Chinese character a single "?".
TEST(LogTextFile, Windows1250LinesEndedByCrLf) {
  EXPECT_EQ(LogTextFile({}), "");
  EXPECT_EQ(LogTextFile({{" Brak 230V ", clRed}, {"", clBlack}, {"zdarzeń", clBlack}}),
            " Brak 230V \r\n\r\nzdarze\xF1\r\n");
  // What the user typed beyond the code page is written as "?".
  EXPECT_EQ(LogTextFile({{"a\xE2\x82\xAC\xE4\xB8\xAD", clBlack}}), "a\x80?\r\n");
}

}  // namespace
}  // namespace kx5
