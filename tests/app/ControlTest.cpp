/*
 * Checks the behaviour of Control on its own, without a window or a device. The fixture gives each
 * test an edit with a key filter that drops x, a limit of four characters and a counter of
 * changes. Typing, pasting and setting take different routes to the same text, and the tests pin
 * which of the checks each route passes and how often the handlers fire.
 */
#include <gtest/gtest.h>

#include "controls/Control.h"

namespace kx5 {
namespace {

struct ControlTest : ::testing::Test {
  Form form{"F"};
  Control edit{form, "Edit", ControlKind::Edit};
  int changes = 0;
  ControlTest() {
    edit.OnChange = [this] { ++changes; };
    edit.OnKeyPress = [](char32_t& k) {
      if (k == 'x') k = 0;
    };
    edit.setMaxLength(4);
  }
};

// From axbcde the filter drops x and the limit drops e, giving four changes. Backspace (8) makes
// the fifth; Enter (13) changes nothing.
TEST_F(ControlTest, TypingRunsFilterThenLimitThenChange) {
  edit.TypeText("axbcde");
  EXPECT_EQ(edit.text(), "abcd");
  EXPECT_EQ(changes, 4);
  edit.TypeChar(8);
  EXPECT_EQ(edit.text(), "abc");
  edit.TypeChar(13);
  EXPECT_EQ(edit.text(), "abc");
  EXPECT_EQ(changes, 5);
}

TEST_F(ControlTest, PasteSkipsTheKeyFilterButKeepsTheLimitAndTheCharacterSet) {
  edit.CanHold = [](char32_t c) { return c < 0x100; };
  edit.TypeText("a");
  // x gets in, the two characters above 0xFF are skipped, and after a there is room for x, b and c
  // only. The whole paste counts as one change.
  edit.Paste("x\u20ACb\u0101cdefg");
  EXPECT_EQ(edit.text(), "axbc");
  EXPECT_EQ(changes, 2);
  edit.setText("");
  edit.TypeText("\u0101z");
  EXPECT_EQ(edit.text(), "z") << "a character the field cannot hold cannot be typed";
}

TEST_F(ControlTest, CountsCharactersNotBytes) {
  edit.TypeText("ąęłóź");
  EXPECT_EQ(edit.text(), "ąęłó");
}

TEST_F(ControlTest, SettingTheSameTextFiresNothing) {
  edit.setText("ab");
  edit.setText("ab");
  EXPECT_EQ(changes, 1);
}

TEST_F(ControlTest, DisabledControlIgnoresTheUser) {
  edit.setEnabled(false);
  edit.TypeText("ab");
  int clicks = 0;
  Control button{form, "B", ControlKind::Button};
  button.OnClick = [&] { ++clicks; };
  button.setVisible(false);
  button.Click();
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(clicks, 0);
}

TEST_F(ControlTest, CheckBoxStateChangeFiresItsClickOnlyOnChange) {
  Control box{form, "C", ControlKind::CheckBox};
  int clicks = 0;
  box.OnClick = [&] { ++clicks; };
  box.setChecked(true);
  box.setChecked(true);
  // Click unticks the box and fires the second time; the repeated setChecked(true) fired nothing.
  box.Click();
  EXPECT_FALSE(box.checked());
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlTest, GaugeClampsAndFollowsALowerMaximum) {
  Control gauge{form, "G", ControlKind::Gauge};
  gauge.setMaximum(20);
  gauge.setPosition(25);
  EXPECT_EQ(gauge.position(), 20);
  gauge.setPosition(-3);
  EXPECT_EQ(gauge.position(), 0);
  gauge.setPosition(16);
  gauge.setMaximum(8);
  EXPECT_EQ(gauge.position(), 8);
}

TEST_F(ControlTest, ObserversSeeEveryChangeOnce) {
  int seen = 0;
  edit.observe([&](const Control&) { ++seen; });
  edit.setColor(clRed);
  edit.setColor(clRed);
  edit.setText("a");
  edit.setEnabled(false);
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace kx5
