/*
 * Drives the configuration window's controls the way a user does (typing, pasting, clicking,
 * moving the focus) and checks the text, the colour and sometimes the bytes that result. The
 * fixture starts a bench and clicks ButtonKonfig; it makes no login. The tests keep two sources of
 * change apart: user input passes through filters and length limits, while values set by the
 * program or taken from a device reply are not cut. Since a change by the program can mark a
 * control too, several tests put the colour back to clWindow just before the step whose mark they
 * check.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "config/ConfigFields.h"
#include "platform/Cp1250.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using test::MainBench;

// GoogleTest builds a new fixture for each test, so texts, colours and host messages start afresh;
// the check that exactly one message was shown relies on this.
struct EditRulesTest : ::testing::Test {
  EditRulesTest() {
    b.start();
    b.main->ButtonKonfig.Click();
  }
  ConfigView& view() { return b.main->config; }
  MainBench b;
};

// The field table's words are the window's: a field on its own is shown under its
// label (a colon after it or not), a grid's row and column captions and its tab are
// captions in the window. Messages, show-config and the report use the same words.
TEST_F(EditRulesTest, TheFieldTablesCaptionsAreTheWindows) {
  // Collects the text of every control, whatever its kind. Captions are then compared as whole
  // strings, so one that differs by a single space counts as absent.
  std::set<std::string> shown;
  for (const Control* c : b.main->controls()) shown.insert(c->text());
  for (const FieldMeta& f : ConfigFields()) {
    if (f.row.empty()) {
      // Two fields have no caption beside them: the label is all a screen reader says of them.
      const bool unseen = f.key == "AutoTestText" || f.key == "OptionsRecord.AutoTestHours";
      // EXPECT_NE on two bools works as an exclusive or: a normal field must be found, and the two
      // exceptions must not be. Giving one of those two a caption in the window fails here until
      // it is taken off the exception list.
      EXPECT_NE(shown.contains(f.label) || shown.contains(f.label + ":"), unseen) << f.label;
      continue;
    }
    for (const std::string& caption : {f.row, f.column})
      EXPECT_TRUE(shown.contains(caption)) << f.key << ": " << caption;
    if (!f.grid.empty()) {
      EXPECT_TRUE(shown.contains(f.grid)) << f.key;
    }
  }
}

TEST_F(EditRulesTest, KeyFiltersKeepTheirCharacters) {
  // A refused character is dropped and the typing goes on: "12a4" leaves "124". The filter depends
  // on the field: the plus sign stays in "+485" for Edit_operator but goes from Out4Czas, and a
  // space stays in Edit_IN2A but goes from Edit_Out2zal.
  const struct {
    const char* field;
    const char* typed;
    const char* text;
  } cases[] = {
      {"Edit_pin", "12a4", "124"},
      {"Edit_LimitSMS", "9x", "9"},
      {"Out3Czas", "1 2", "12"},
      {"Out4Czas", "+7", "7"},
      {"IleTest", "4-8", "48"},
      {"Edit_operator", "+48a 5", "+485"},
      {"Edit_Tel1", "+48-601", "+48601"},
      {"Edit_Tel8", "#600*", "600"},
      {"Edit_Out2zal", "A B", "AB"},
      {"Edit_OUT4Zal", "Z ł", "Zł"},
      {"Edit_IN2A", "Alarm 2!", "Alarm 2!"},
      {"JakiStan", "? x", "? x"},
  };
  for (const auto& c : cases) {
    Control& field = view().control(c.field);
    field.setText("");
    field.TypeText(c.typed);
    EXPECT_EQ(field.text(), c.text) << c.field;
    EXPECT_EQ(field.color(), clRed) << c.field;
  }
}

TEST_F(EditRulesTest, LengthLimitsHoldForTypingAndPastingButNotForThePrograms) {
  // A paste of 40 characters is cut to the 30 that fit, not refused as a whole. Typing stops in
  // the same way: at 4 characters for the output text and at 2 digits for the SMS limit.
  view().inputRows[0].on.setText("");
  view().inputRows[0].on.Paste(std::string(40, 'x'));
  EXPECT_EQ(view().inputRows[0].on.text(), std::string(30, 'x'));
  view().outputs[0].on.setText("");
  view().outputs[0].on.TypeText("ABCDE");
  EXPECT_EQ(view().outputs[0].on.text(), "ABCD");
  view().Edit_LimitSMS.setText("");
  view().Edit_LimitSMS.TypeText("123");
  EXPECT_EQ(view().Edit_LimitSMS.text(), "12");
  // Parameter 16 is the off text of the first input row. Its 45 characters must show in full,
  // because cutting a device's value here would make the next write send back something else.
  view().ApplyParameterReply(16, toBytes(std::string(45, 'y')));
  EXPECT_EQ(view().inputRows[0].off.text(), std::string(45, 'y'));
}

// What the device's code page cannot hold is refused as it is typed or pasted, so that
// a write never drops it unseen: 4-byte UTF-8 (an emoji), surrogates however they come
// (encoded in UTF-8, or UTF-16 halves typed one by one, as a Windows front-end gets them).
TEST_F(EditRulesTest, TextsRefuseWhatWindows1250CannotHold) {
  const struct {
    const char* what;
    std::function<void(Control&)> enter;
    const char* held;
  } cases[] = {
      {"Polish letters and the euro, not an arrow", [](Control& c) { c.TypeText("Zażółć €→"); }, "Zażółć €"},
      {"ñ and ø", [](Control& c) { c.TypeText("ñaø"); }, "a"},
      {"an emoji in 4-byte UTF-8",
       [](Control& c) {
         // The literal is split because a hex escape takes in every hex digit after it: without
         // the break, \x80B would be read as one escape. The same holds for the C further down.
         c.TypeText(
             "A\xF0\x9F\x98\x80"
             "B");
       },
       "AB"},
      {"surrogates encoded in UTF-8",
       [](Control& c) {
         c.TypeText(
             "\xED\xA0\xBD\xED\xB8\x80"
             "C");
       },
       "C"},
      {"UTF-16 halves one by one",
       [](Control& c) {
         // Each half arrives as a character of its own, so each must be refused by itself; there
         // is no moment at which the pair is seen whole.
         c.TypeChar(0xD83D);
         c.TypeChar(0xDE00);
       },
       ""},
      {"a joiner between letters", [](Control& c) { c.TypeText("é\u200Dé"); }, "éé"},
      {"an emoji pasted", [](Control& c) { c.Paste("OK \xF0\x9F\x98\x80✓"); }, "OK "},
  };
  // EditPotw is enabled and disabled by its check box, so it is enabled by hand here to take input
  // whatever the state of that box.
  for (Control* field : {&view().Edit_T1a, &view().EditPotw}) {
    field->setEnabled(true);
    for (const auto& c : cases) {
      field->setText("");
      c.enter(*field);
      EXPECT_EQ(field->text(), c.held) << field->name() << ": " << c.what;
      EXPECT_TRUE(EncodeCp1250(field->text())) << "a write would change " << field->name();
    }
  }
}

TEST_F(EditRulesTest, ExitRulesPutAUsableValueInTheirOwnField) {
  // Out of range values go to the nearest end: "300" becomes 255, "-5" becomes 1. A value in range
  // keeps its spelling, so "07" is not rewritten as 7, while "00" counts as zero and becomes 1. A
  // PIN of three digits is replaced, not padded.
  const struct {
    const char* field;
    const char* before;
    const char* after;
  } cases[] = {
      {"Edit_pin", "124", "9137"}, {"Edit_pin", "4321", "4321"}, {"Edit_pin", "", "9137"},
      {"Edit_LimitSMS", "", "0"},  {"Edit_LimitSMS", "0", "0"},  {"Edit_LimitVoice", "", "0"},
      {"Out2Czas", "", "1"},       {"Out2Czas", "0", "1"},       {"Out2Czas", "00", "1"},
      {"Out2Czas", "07", "07"},    {"IleTest", "", "1"},         {"Out1Czas", "300", "255"},
      {"Out1Czas", "-5", "1"},     {"IleTest", "-1", "1"},
  };
  for (const auto& c : cases) {
    Control& field = view().control(c.field);
    field.setText(c.before);
    // Clears any mark that setText left, so that a red field afterwards comes from the exit rule
    // alone.
    field.setColor(clWindow);
    field.FocusEnter();
    field.FocusExit();
    EXPECT_EQ(field.text(), c.after) << c.field << " from '" << c.before << "'";
    // The mark follows a real change of text: a rule that finds the value usable must leave the
    // colour alone.
    EXPECT_EQ(field.color(), std::string(c.before) == c.after ? clWindow : clRed) << c.field;
  }
  // Each rule changes only its own field.
  view().outputs[2].time.setText("5");
  view().outputs[3].time.setText("");
  view().outputs[3].time.FocusExit();
  EXPECT_EQ(view().outputs[3].time.text(), "1");
  EXPECT_EQ(view().outputs[2].time.text(), "5");
}

TEST_F(EditRulesTest, APastedNonNumberIsReportedAndKept) {
  view().outputs[0].time.setText("");
  // Pasting lets through the letter that typing would drop, so the exit rule is the first to meet
  // a text that is no number. It reports the error and keeps the text for the user to correct.
  view().outputs[0].time.Paste("5x");
  view().outputs[0].time.FocusExit();
  EXPECT_EQ(view().outputs[0].time.text(), "5x");
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
}

TEST_F(EditRulesTest, CheckBoxesMarkOnFocusAndTheTwoTextSwitchesFollowTheirBoxes) {
  for (Control* box : view().outputModeBoxes) {
    // Focus alone marks the box, while its checked state stays as it was.
    box->FocusEnter();
    EXPECT_EQ(box->color(), clRed) << box->name();
    EXPECT_FALSE(box->checked()) << box->name();
  }
  const std::pair<Control*, Control*> switches[] = {{&view().BoxPotw, &view().EditPotw},
                                                    {&view().BoxAutoTest, &view().EditAutotest}};
  for (auto [box, text] : switches) {
    box->Click();
    EXPECT_TRUE(text->enabled()) << box->name();
    EXPECT_EQ(box->color(), clRed);
    box->setColor(clWindow);
    box->setChecked(false);  // set by the program: the same rule
    EXPECT_FALSE(text->enabled());
    EXPECT_EQ(box->color(), clRed);
  }
}

TEST_F(EditRulesTest, OperatorListFillsInTheSmsCentre) {
  Control& centre = view().Edit_operator;
  view().Combo_operator.PickItem(0);  // already the number shown: no change, no mark
  EXPECT_EQ(centre.text(), "+48501200777");
  EXPECT_EQ(centre.color(), clConfirmedNumber);
  view().Combo_operator.PickItem(3);
  EXPECT_EQ(centre.text(), "+48790998250");
  EXPECT_EQ(centre.color(), clRed);
  view().Combo_operator.PickItem(4);
  EXPECT_EQ(centre.text(), "");
  centre.TypeText("+48111");
  view().Combo_operator.PickItem(4);  // picking the selected item again still acts
  EXPECT_EQ(centre.text(), "");
  view().Combo_operator.PickItem(1);
  // The typed letter means that the list's text matches no item, hence index -1, yet the number
  // from item 1 stays in the centre field.
  view().Combo_operator.TypeChar(U'X');  // typing into the list does nothing to the number
  EXPECT_EQ(centre.text(), "+48602951111");
  EXPECT_EQ(view().Combo_operator.itemIndex(), -1);
  view().Combo_operator.PickItem(1);
  EXPECT_EQ(view().Combo_operator.text(), "T-MOBILE");
  EXPECT_EQ(view().Combo_operator.color(), clConfirmedNumber);
}

TEST_F(EditRulesTest, TempControlListsMarkOnUserChoiceOnly) {
  view().outputs[1].tempControl.setItemIndex(2);
  EXPECT_EQ(view().outputs[1].tempControl.color(), clWindow);
  view().outputs[1].tempControl.PickItem(1);
  EXPECT_EQ(view().outputs[1].tempControl.color(), clRed);
  // Caret 4 is the end of "Brak", so the letter is appended. The text then names no item.
  view().outputs[2].tempControl.setCaret(4);
  view().outputs[2].tempControl.TypeText("x");
  EXPECT_EQ(view().outputs[2].tempControl.itemIndex(), -1);
  EXPECT_EQ(view().outputs[2].tempControl.text(), "Brakx");
  EXPECT_EQ(view().outputs[2].tempControl.color(), clRed);
  // Bytes 9 to 12 of the options record hold the four outputs' list choices, so 11 is the third
  // output; 0xFF means no item.
  EXPECT_EQ(view().ParameterValue(*FindParameter(50))[11], 0xFF);
}

TEST_F(EditRulesTest, SpinButtonsStepAndMark) {
  // MAX up from +127 changes nothing and marks nothing.
  view().TempMax = 255;
  // Assigning the member does not go through a control, so the edit is refreshed explicitly. The
  // byte is the temperature plus 128: 255 shows as +127, and 129 as +1.
  view().ShowTempMax();
  view().Edit_T1Max.setColor(clWindow);
  view().SpinButton1Up.Click();
  EXPECT_EQ(view().Edit_T1Max.text(), "+127");
  EXPECT_EQ(view().Edit_T1Max.color(), clWindow);
  view().SpinButton1Down.Click();
  EXPECT_EQ(view().Edit_T1Max.text(), "+126");
  EXPECT_EQ(view().Edit_T1Max.color(), clRed);
  view().SpinButton2Down.Click();
  EXPECT_EQ(view().TempMin, 129);
  EXPECT_EQ(view().Edit_T1Min.text(), "+1");

  // Korekta up at the top changes nothing but marks.
  view().TempCorrection = 0x7F;
  view().Edit_T1Korekta.setColor(clWindow);
  view().SpinButton3Up.Click();
  EXPECT_EQ(view().TempCorrection, 0x7F);
  EXPECT_EQ(view().Edit_T1Korekta.color(), clRed);
  view().TempCorrection = 0x01;
  // The correction is sign and magnitude in quarters: the top bit is the minus sign, so 0x83 is
  // -0,75. Stepping down from 0x00 goes to 0x81, passing over 0x80, which would be a minus zero.
  const std::pair<std::uint8_t, const char*> downs[] = {
      {0x00, "+0,0"}, {0x81, "-0,25"}, {0x82, "-0,50"}, {0x83, "-0,75"}};
  for (auto [byte, text] : downs) {
    view().SpinButton3Down.Click();
    EXPECT_EQ(view().TempCorrection, byte);
    EXPECT_EQ(view().Edit_T1Korekta.text(), text);
  }

  // At either end the step holds and does not wrap round: 255 stays 255, and 0, already below the
  // lower end of 1, stays 0. The arrow marks the field even then.
  const struct {
    const char* before;
    Control* arrow;
    const char* after;
  } periods[] = {{"1", &view().SpinButton4Down, "1"},
                 {"255", &view().SpinButton4Up, "255"},
                 {"60", &view().SpinButton4Up, "61"},
                 {"0", &view().SpinButton4Down, "0"}};
  for (const auto& p : periods) {
    view().TempZapisz.setText(p.before);
    view().TempZapisz.setColor(clWindow);
    p.arrow->Click();
    EXPECT_EQ(view().TempZapisz.text(), p.after);
    EXPECT_EQ(view().TempZapisz.color(), clRed);
  }
}

TEST_F(EditRulesTest, TemperatureEditsCannotBeTyped) {
  // Only the arrows change these edits, so the start values must still be there.
  view().Edit_T1Max.TypeText("5");
  view().TempZapisz.TypeText("5");
  EXPECT_EQ(view().Edit_T1Max.text(), "+8");
  EXPECT_EQ(view().TempZapisz.text(), "60");
}

}  // namespace
}  // namespace kx5
