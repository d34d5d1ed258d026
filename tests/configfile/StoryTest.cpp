/*
 * Takes one configuration through two windows, each with a device of its own. The first window
 * reads the parameters, has them edited through its controls and saves them; the second opens that
 * file and writes it to its device. A map of expected bytes starts as a copy of the first device's
 * parameters and is changed by hand beside the edits, and at the end the second device's frames
 * and stored bytes are compared with it. The ASSERTs stop the run where later steps would rest on
 * a failed one.
 */
#include <gtest/gtest.h>

#include <map>

#include "configfile/ConfigFile.h"
#include "configfile/FileTestTools.h"
#include "link/Frame.h"
#include "services/ConfigImage.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

bool LogInAndWaitForTheIcons(MainBench& b) {
  return b.login() && b.loop.runUntil([&] { return b.main->Icon_put.enabled(); }, 3s);
}

// A configuration read from one device, edited, saved, opened in a fresh window
// and written to another device.
TEST(StoryTest, ReadEditSaveOpenAndWriteBack) {
  MainBench first;
  // Each text holds its own read code, such as "t16" for 16, so two parameters swapped on the way
  // would show.
  for (const auto& e : kConfigCatalogue)
    if (e.kind == ValueKind::Text)
      first.device.parameters[e.readCode] = toBytes("t" + std::to_string(e.readCode));
  first.device.parameters[4] = toBytes("1234");
  // One byte a letter, as in Windows-1250: 0xB3 is ł and 0xF1 is ń. The controls must show the
  // same word in UTF-8.
  first.device.parameters[26] = Bytes{'P', 0xB3, 'o', 'm', 'i', 'e', 0xF1};  // "Płomień"
  first.device.parameters[48] = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  first.device.parameters[50] = Bytes{0x11, 10, 20, 3, 4, 5, 6, 0x01, 48, 0, 1, 2, 3};
  first.device.parameters[70] = Bytes{120, 140, 0x83, 15};
  first.device.zeroAfterTexts = true;
  std::map<std::uint8_t, Bytes> expected = first.device.parameters;

  first.start();
  ASSERT_TRUE(LogInAndWaitForTheIcons(first));
  first.main->Icon_get.Click();
  ASSERT_TRUE(first.host.messages.empty());

  // Edited as a user would.
  ConfigView& a = first.main->config;
  first.main->ButtonKonfig.Click();
  a.phones[1].number.FocusEnter();
  // Character 8 is a backspace; three of them remove the "t10" read from the device.
  for (int i = 0; i < 3; ++i) a.phones[1].number.TypeChar(8);
  a.phones[1].number.TypeText("+48555123456");
  a.phones[1].number.FocusExit();
  expected[10] = toBytes("+48555123456");
  a.Combo_operator.PickItem(3);
  expected[6] = toBytes("+48790998250");
  a.inputRows[0].off.TypeText(" zwarcie");
  expected[16] = toBytes("t16 zwarcie");
  a.outputs[0].normallyClosed.FocusEnter();
  a.outputs[0].normallyClosed.Click();
  a.control("BoxIN2S3").Click();
  a.outputs[3].tempControl.PickItem(0);
  a.Edit_LimitVoice.FocusEnter();
  a.Edit_LimitVoice.TypeChar(8);
  a.Edit_LimitVoice.TypeChar(8);
  a.Edit_LimitVoice.TypeText("7");
  a.Edit_LimitVoice.FocusExit();
  a.BoxAutoTest.Click();
  // Byte 3 held 4, so it becomes 0x24 and its other bits stay.
  expected[48][3] |= 0x20;
  expected[50] = Bytes{0x91, 10, 7, 3, 4, 5, 6, 0x03, 48, 0, 1, 2, 0};
  a.SpinButton2Up.Click();
  a.SpinButton3Up.Click();
  // The correction keeps its sign in the top bit, so a step up takes 0x83 to 0x82, a smaller
  // negative number, shown below as -0,50.
  expected[70] = Bytes{121, 140, 0x82, 15};
  for (Control* c : {&a.phones[1].number, &a.Edit_operator, &a.inputRows[0].off, &a.outputs[0].normallyClosed,
                     &a.outputs[3].tempControl, &a.Edit_LimitVoice, &a.Edit_T1Min, &a.Edit_T1Korekta})
    EXPECT_EQ(c->color(), clRed) << c->name();

  test::ScratchDir dir;
  first.host.fileAnswers.push_back(dir.file("obiekt.ncf"));
  first.main->Zapis1.Click();
  ASSERT_TRUE(first.host.messages.empty());

  MainBench second;
  second.start();
  second.host.fileAnswers.push_back(dir.file("obiekt.ncf"));
  second.main->Odczyt1.Click();
  ASSERT_EQ(second.host.texts(), std::vector<std::string>{"Odczytano plik konfiguracji"});
  ConfigView& b = second.main->config;
  EXPECT_EQ(b.inputRows[0].on.text(), "Płomień");
  EXPECT_EQ(b.inputRows[0].on.color(), clRed);
  EXPECT_EQ(b.Combo_operator.text(), "PLAY");
  EXPECT_TRUE(b.EditAutotest.enabled());
  EXPECT_EQ(b.Edit_T1Korekta.text(), "-0,50");

  ASSERT_TRUE(LogInAndWaitForTheIcons(second));
  second.main->Icon_put.Click();
  // Nothing more than the copy offered before the write, declined.
  EXPECT_EQ(second.host.texts(),
            (std::vector<std::string>{"Odczytano plik konfiguracji", kOfferBackupBeforeWrite}));
  // The write's 41 steps, then the verify's read-back, which found every value as written.
  EXPECT_EQ(second.main->FormProgres.Bar.position(), 100);
  EXPECT_EQ(second.main->TransferReport().outcome, Outcome::Done);
  EXPECT_TRUE(second.main->TransferReport().verified);
  // Frames are found by write code, but both maps are keyed by read code. Exactly one frame each
  // means that nothing was skipped or sent twice.
  for (const auto& e : kConfigCatalogue) {
    const auto frames = second.port.sentFramesWithCode(e.writeCode);
    ASSERT_EQ(frames.size(), 1u) << e.parameter;
    EXPECT_EQ(toHex(frames[0]), toHex(BuildFrame(e.writeCode, expected[e.readCode]))) << e.parameter;
    EXPECT_EQ(second.device.parameters[e.readCode], expected[e.readCode]) << e.parameter;
    if (e.kind == ValueKind::Text) {
      EXPECT_EQ(b.control(e.control).color(), e.confirmed) << e.control;
    }
  }
  // Red marked these as edited; after the confirmed write they are back to the plain window
  // colour.
  EXPECT_EQ(b.outputs[0].normallyClosed.color(), clWindow);
  EXPECT_EQ(b.control("BoxIN2S3").color(), clWindow);
}

}  // namespace
}  // namespace kx5
