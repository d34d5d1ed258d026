/*
 * Runs whole configuration transfers between the main window and a simulated device, and checks
 * the frames sent, the values and colours shown, the messages and the login state. The fixture
 * logs in and remembers how many frames have gone out, so that a test sees only the configuration
 * frames that follow. A test then sets the device's values or faults, clicks read or write, and
 * inspects the result straight after, because the click returns when the transfer is over.
 * Parameters go in catalogue order; a read uses an even code and the matching write the odd code
 * after it.
 */
#include <gtest/gtest.h>

#include "config/ConfigCatalogue.h"
#include "link/Commands.h"
#include "link/Frame.h"
#include "services/ConfigImage.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

// One configuration frame as it was sent: its code, its data without the framing bytes, and the
// time of sending.
struct Request {
  std::uint8_t code;
  Bytes data;
  long long at;
};

// Paints only the text parameters. A control found later in its confirmed colour must then have
// been repainted by the transfer, and one still red was not reached. It takes the view as an
// argument so that a test with its own bench can use it.
void MarkAllRedIn(ConfigView& view) {
  for (const auto& e : kConfigCatalogue)
    if (e.kind == ValueKind::Text) view.control(e.control).setColor(clRed);
}

// Leaves the bench logged in, with reading allowed and the login's frames left out of the count.
// The order matters: firstSent is taken last, after the wait for Icon_get, which is not
// necessarily enabled as soon as the login succeeds.
struct ReadWriteTest : ::testing::Test {
  ReadWriteTest() {
    b.start();
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(b.login());
    EXPECT_TRUE(b.loop.runUntil([&] { return main().Icon_get.enabled(); }, 3s));
    firstSent = b.port.sent().size();
  }
  TMain& main() { return *b.main; }
  ConfigView& view() { return b.main->config; }
  // Configuration frames sent since the login, in order.
  std::vector<Request> requests() const {
    std::vector<Request> out;
    for (std::size_t i = firstSent; i < b.port.sent().size(); ++i) {
      const Bytes& f = b.port.sent()[i].bytes;
      // A frame has three bytes before its data and one after, so a size of 4 is an empty text and
      // the range begin + 3 to end - 1 stays valid. The + 1 takes in the write code of the last
      // parameter; status polls fall outside the range.
      if (f.size() >= 4 && f[1] >= cmd::kFirstParameterRead && f[1] <= cmd::kLastParameterRead + 1)
        out.push_back({f[1], Bytes(f.begin() + 3, f.end() - 1), b.port.sent()[i].at.count()});
    }
    return out;
  }
  // Distinct values in the device for every parameter.
  void FillDevice() {
    for (const auto& e : kConfigCatalogue)
      if (e.kind == ValueKind::Text)
        b.device.parameters[e.readCode] = toBytes("v" + std::to_string(e.readCode));
    // A number from the operator list, so that the read can also be seen to select the operator.
    b.device.parameters[6] = toBytes("+48602951111");
    // The highest bit of a byte is the first phone: 0xA0 has bits 7 and 5 set and ticks BoxIN1T1
    // and BoxIN1T3. The lowest bit of the last byte ticks BoxT3S8.
    b.device.parameters[48] = Bytes{0xA0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    // In order: 0x42 for the output modes (second output normally closed, third monostable), SMS
    // limit 99, voice limit 200, output times 1 to 4, both switches on in 0x03, auto test every
    // 12, then the four list choices, the last being none (0xFF).
    b.device.parameters[50] = Bytes{0x42, 99, 200, 1, 2, 3, 4, 0x03, 12, 1, 2, 3, 0xFF};
    // Minimum 127 - 128 = -1, maximum 160 - 128 = +32, correction 0x86 as minus six quarters =
    // -1,50, recording period 30.
    b.device.parameters[70] = Bytes{0x7F, 0xA0, 0x86, 30};
  }
  void MarkAllRed() { MarkAllRedIn(view()); }
  MainBench b;
  std::size_t firstSent = 0;
};

// The progress window shows work that runs on: closing it meanwhile (Escape, the window
// manager) is refused, and the read's end closes it.
TEST_F(ReadWriteTest, TheProgressWindowCannotBeClosedWhileTheReadRuns) {
  bool shownAfterClose = false;
  // The observer runs inside the read, as the bar moves. The bar shows the read code times 100 /
  // 84, so 50 is reached at parameter 42, with half of the range still to come.
  main().FormProgres.Bar.observe([&](const Control& bar) {
    if (bar.position() != 50) return;
    main().FormProgres.Close();
    shownAfterClose = main().FormProgres.visible() && main().FormProgres.Panel_bar.visible();
  });
  main().Icon_get.Click();
  // The flag starts as false, so this also proves that the bar passed 50 and the close was really
  // tried.
  EXPECT_TRUE(shownAfterClose);
  EXPECT_EQ(requests().size(), kParameterCount) << "the read went on";
  EXPECT_FALSE(main().FormProgres.visible());
}

TEST_F(ReadWriteTest, AFullReadShowsEveryValueInItsConfirmedColour) {
  FillDevice();
  // The operator list recognises a centre number only with one zero byte after it. Without this
  // setting the T-MOBILE check below would find "inny".
  b.device.zeroAfterTexts = true;
  MarkAllRed();
  main().Icon_get.Click();

  const auto sent = requests();
  ASSERT_EQ(sent.size(), kParameterCount);
  // A read request carries the single letter T as its data, whatever the parameter.
  for (std::size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].code, kConfigCatalogue[i].readCode);
    EXPECT_EQ(sent[i].data, toBytes("T"));
  }
  EXPECT_EQ(main().FormProgres.Bar.position(), 100);
  EXPECT_FALSE(main().FormProgres.visible());
  EXPECT_FALSE(main().FormProgres.Panel_bar.visible());
  EXPECT_TRUE(main().Icon_get.enabled());
  EXPECT_TRUE(main().Icon_put.enabled());
  EXPECT_TRUE(main().StatusPollEnabled());
  EXPECT_TRUE(b.host.messages.empty());

  for (const auto& e : kConfigCatalogue) {
    // Parameter 6 holds a phone number in place of its "v" text and is checked by itself below.
    if (e.kind != ValueKind::Text || e.readCode == 6) continue;
    EXPECT_EQ(view().control(e.control).text(), "v" + std::to_string(e.readCode)) << e.control;
    EXPECT_EQ(view().control(e.control).color(), e.confirmed) << e.control;
  }
  EXPECT_EQ(view().Edit_operator.text(), "+48602951111");
  EXPECT_EQ(view().Combo_operator.text(), "T-MOBILE");
  EXPECT_TRUE(view().control("BoxIN1T1").checked());
  EXPECT_TRUE(view().control("BoxIN1T3").checked());
  EXPECT_TRUE(view().control("BoxT3S8").checked());
  EXPECT_EQ(view().MatrixBox(7, ConfigView::kVoice, 8).color(), clWindow);
  EXPECT_TRUE(view().outputs[1].normallyClosed.checked());
  EXPECT_TRUE(view().outputs[2].monostable.checked());
  EXPECT_EQ(view().Edit_LimitSMS.text(), "99");
  EXPECT_EQ(view().Edit_LimitVoice.text(), "200");
  EXPECT_EQ(view().outputs[3].time.text(), "4");
  EXPECT_TRUE(view().BoxPotw.checked());
  EXPECT_TRUE(view().EditAutotest.enabled());
  EXPECT_EQ(view().BoxAutoTest.color(), clWindow);
  EXPECT_EQ(view().IleTest.text(), "12");
  EXPECT_EQ(view().outputs[1].tempControl.text(), "T MAX");
  EXPECT_EQ(view().outputs[2].tempControl.text(), "T ALR");
  EXPECT_EQ(view().outputs[3].tempControl.itemIndex(), -1);
  EXPECT_EQ(view().Edit_T1Min.text(), "-1");
  EXPECT_EQ(view().Edit_T1Max.text(), "+32");
  EXPECT_EQ(view().Edit_T1Korekta.text(), "-1,50");
  EXPECT_EQ(view().TempZapisz.text(), "30");
  for (Control* c :
       {&view().Edit_T1Max, &view().Edit_T1Korekta, &view().TempZapisz, &view().outputs[0].tempControl})
    EXPECT_EQ(c->color(), clWindow) << c->name();

  // The status poll comes back after the read.
  const auto polls = b.sendTimes(cmd::kStatus).size();
  // Polls went out before the read as well, so the count has to grow; being above zero would prove
  // nothing.
  b.loop.runFor(3s);
  EXPECT_GT(b.sendTimes(cmd::kStatus).size(), polls);
}

TEST_F(ReadWriteTest, SilenceAfterParameter40StopsTheReadAndLogsOut) {
  FillDevice();
  // The device answers up to parameter 40 and then falls silent for everything, so the values
  // already received stay shown and confirmed while the later ones keep their red.
  b.device.faults.silentAfter = 40;
  MarkAllRed();
  main().Icon_get.Click();
  for (const auto& e : kConfigCatalogue) {
    if (e.kind != ValueKind::Text) continue;
    EXPECT_EQ(view().control(e.control).color(), e.readCode <= 40 ? e.confirmed : clRed) << e.control;
  }
  EXPECT_EQ(view().inputRows[2].off.text(), "v20");
  EXPECT_EQ(view().outputs[2].off.text(), "");
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Brak odpowiedzi z KX-5"});
  EXPECT_FALSE(main().LoggedIn());
  EXPECT_FALSE(b.port.isOpen());
  EXPECT_FALSE(main().Icon_get.enabled());
  EXPECT_FALSE(main().FormProgres.visible());
  // Integer division: 4000 / 84 gives 47, the position left by the last parameter that was
  // answered.
  EXPECT_EQ(main().FormProgres.Bar.position(), 40 * 100 / 84);
}

TEST_F(ReadWriteTest, NoAnswerToParameter80LogsOutQuietly) {
  FillDevice();
  // Three ignored requests use up all the attempts for one parameter. Unlike full silence, this
  // ends the login without a message or a beep and leaves the port open.
  b.device.faults.ignoreFirst[80] = 3;
  // Belongs to a parameter that this read does not obtain, so both the text and its red mark must
  // survive.
  view().outputs[0].on.setText("AB");
  main().Icon_get.Click();
  EXPECT_TRUE(b.host.messages.empty());
  EXPECT_TRUE(b.host.beeps.empty());
  EXPECT_TRUE(b.port.isOpen());
  EXPECT_FALSE(main().LoggedIn());
  EXPECT_TRUE(main().Button_polacz.enabled());
  EXPECT_EQ(view().outputs[0].on.text(), "AB");
  EXPECT_EQ(view().outputs[0].on.color(), clRed);
  EXPECT_EQ(view().outputs[0].off.color(), clConfirmedOff);
  EXPECT_EQ(requests().back().code, 80);
}

TEST_F(ReadWriteTest, RepliesApplyWhenTheyArriveAndShortRecordsChangeNothing) {
  // A late reply, no read running.
  b.device.Reply(20, toBytes(std::string_view("Drzwi\0x", 7)));
  view().inputRows[2].off.setColor(clRed);
  // The reply is only taken in while the loop runs. Its text ends at the zero byte, so the x after
  // it must not appear.
  b.loop.runFor(100ms);
  EXPECT_EQ(view().inputRows[2].off.text(), "Drzwi");
  EXPECT_EQ(view().inputRows[2].off.color(), clConfirmedOff);

  const Bytes optionsBefore = view().ParameterValue(*FindParameter(50));
  const Bytes tempBefore = view().ParameterValue(*FindParameter(70));
  // Each record is one byte short of its 16, 13 or 4 bytes. It is refused as a whole: taking in
  // what did arrive would tick almost the entire matrix with 0xFF.
  view().ApplyParameterReply(48, Bytes(15, 0xFF));
  view().ApplyParameterReply(50, Bytes(12, 0xFF));
  view().ApplyParameterReply(70, Bytes(3, 0));
  EXPECT_EQ(view().EncodeNotifyMatrix(), Bytes(16, 0));
  EXPECT_EQ(view().ParameterValue(*FindParameter(50)), optionsBefore);
  EXPECT_EQ(view().ParameterValue(*FindParameter(70)), tempBefore);
  EXPECT_EQ(view().BoxPotw.color(), clBtnFace);

  // The list matches the number together with exactly one closing zero. The same known number with
  // no zero, or with two, is shown as "inny", though the edit counts as confirmed in all five
  // cases.
  const std::pair<Bytes, const char*> centres[] = {
      {Bytes{'+', '4', '8', '6', '0', '2', '9', '5', '1', '1', '1', '1', 0}, "T-MOBILE"},
      {toBytes("+48602951111"), "inny"},
      {Bytes{'+', '4', '8', '5', '0', '1', '2', '0', '0', '7', '7', '7', 0}, "ORANGE"},
      {Bytes{'+', '4', '8', '5', '0', '1', '2', '0', '0', '7', '7', '7', 0, 0}, "inny"},
      {Bytes{'+', '4', '8', '1', 0}, "inny"},
  };
  for (const auto& [data, item] : centres) {
    view().ApplyParameterReply(6, data);
    EXPECT_EQ(view().Combo_operator.text(), item) << toHex(data);
    EXPECT_EQ(view().Edit_operator.color(), clConfirmedNumber);
  }
}

TEST_F(ReadWriteTest, AShortRecordLeavesItsControlsUnreadAndTheReadIncomplete) {
  FillDevice();
  main().Icon_get.Click();
  // The first read must be complete, so that the boxes have the confirmed colour that the second
  // read is to take away.
  ASSERT_EQ(main().TransferReport().outcome, Outcome::Done);
  ASSERT_EQ(view().MatrixBox(0, ConfigView::kSms, 1).color(), clWindow);
  ASSERT_EQ(view().outputs[0].normallyClosed.color(), clWindow);
  const Bytes matrix = view().EncodeNotifyMatrix();
  const Bytes options = view().ParameterValue(*FindParameter(50));
  const Bytes temp = view().ParameterValue(*FindParameter(70));

  // The second read gets every record one byte short; one value was changed meanwhile.
  for (std::uint8_t code : {48, 50, 70}) b.device.parameters[code].pop_back();
  // A change not yet sent, made between the two reads: a short record must neither overwrite it
  // nor clear its mark.
  view().outputs[0].time.setText("9");
  ASSERT_EQ(view().outputs[0].time.color(), clRed);
  ASSERT_TRUE(b.loop.runUntil([&] { return main().Icon_get.enabled(); }, 3s));
  main().Icon_get.Click();

  // The transfer itself succeeded, with every parameter answered, so the result is Incomplete and
  // the login is kept. The report lists the three records in the order they were read.
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Incomplete);
  std::vector<int> incomplete;
  for (const ConfigParameter* p : main().TransferReport().incomplete) incomplete.push_back(p->readCode);
  EXPECT_EQ(incomplete, (std::vector<int>{48, 50, 70}));
  EXPECT_EQ(main().Outcomes().FirstFailure(), Outcome::Incomplete);
  EXPECT_TRUE(main().LoggedIn()) << "the read goes on to parameter 84";
  EXPECT_EQ(view().EncodeNotifyMatrix(), matrix);
  EXPECT_EQ(view().ParameterValue(*FindParameter(70)), temp);
  Bytes optionsNow = options;
  // Byte 3 is the first output's time. It is the only byte that may differ from the first read,
  // and it differs by the user's change.
  optionsNow[3] = 9;
  EXPECT_EQ(view().ParameterValue(*FindParameter(50)), optionsNow);
  // Check boxes show the colour they had before any read; the unsent change keeps its mark.
  for (int row = 0; row < ConfigView::kMatrixRows; ++row)
    EXPECT_EQ(view().MatrixBox(row, ConfigView::kVoice, 8).color(), clBtnFace) << row;
  for (Control* box : view().outputModeBoxes) EXPECT_EQ(box->color(), clBtnFace) << box->name();
  EXPECT_EQ(view().BoxPotw.color(), clBtnFace);
  EXPECT_EQ(view().BoxAutoTest.color(), clBtnFace);
  EXPECT_EQ(view().outputs[0].time.color(), clRed);
  EXPECT_EQ(view().outputs[1].time.color(), clWindow);
  EXPECT_EQ(view().Edit_LimitSMS.color(), clConfirmedNumber);
}

// What the window knows of a value is kept beside it, not read back from a colour:
// a control painted red by hand is no change, and one read again short loses its
// confirmed look while a change the user made stays marked.
TEST_F(ReadWriteTest, AFieldsStateIsKeptBesideItsValueNotInItsColour) {
  FillDevice();
  main().Icon_get.Click();
  ASSERT_EQ(main().TransferReport().outcome, Outcome::Done);
  // The baseline: without every field Confirmed, the later step back to Start would prove nothing.
  for (FieldState state : view().States()) ASSERT_EQ(state, FieldState::Confirmed);

  const FieldMeta& time = *FindField("OptionsRecord.Out1Time");
  const FieldMeta& confirm = *FindField("OptionsRecord.SendConfirmation");
  view().outputs[0].time.setText("9");
  EXPECT_EQ(view().State(time), FieldState::Changed);
  // Painting goes round the value, whereas setText above changed it; only the second may move the
  // state.
  view().BoxPotw.setColor(clRed);
  EXPECT_EQ(view().State(confirm), FieldState::Confirmed);

  b.device.parameters[50].pop_back();
  ASSERT_TRUE(b.loop.runUntil([&] { return main().Icon_get.enabled(); }, 3s));
  main().Icon_get.Click();
  ASSERT_EQ(main().TransferReport().outcome, Outcome::Incomplete);
  // Confirmed falls back to Start because the device's value is no longer known. Changed stays,
  // since losing it would hide an edit that was never sent.
  EXPECT_EQ(view().State(confirm), FieldState::Start);
  EXPECT_EQ(view().BoxPotw.color(), clBtnFace);
  EXPECT_EQ(view().State(time), FieldState::Changed);
  EXPECT_EQ(view().outputs[0].time.color(), clRed);
}

TEST_F(ReadWriteTest, AFullWriteSendsEveryValueAndConfirmsItsColours) {
  main().Weryfikacja1.setChecked(false);  // the write alone; its read-back is tested with the verify
  view().phones[0].number.TypeText("+48600100200");
  view().inputRows[1].on.TypeText("Włamanie");
  view().outputs[1].normallyClosed.setChecked(true);
  view().outputs[2].monostable.setChecked(true);
  view().BoxAutoTest.setChecked(true);
  view().control("BoxT1S1").setChecked(true);
  view().SpinButton3Down.Click();
  main().Icon_put.Click();

  const auto sent = requests();
  // Each parameter is compared three ways: the bytes sent, the value the window still holds, and
  // what the device stored under the read code.
  ASSERT_EQ(sent.size(), kParameterCount);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const auto& e = kConfigCatalogue[i];
    EXPECT_EQ(sent[i].code, e.writeCode);
    EXPECT_EQ(sent[i].data, view().ParameterValue(e)) << e.parameter;
    EXPECT_EQ(b.device.parameters[e.readCode], sent[i].data) << e.parameter;
    if (e.kind == ValueKind::Text) {
      EXPECT_EQ(view().control(e.control).color(), e.confirmed) << e.control;
    }
  }
  EXPECT_EQ(sent[1].data, toBytes("+48501200777"));
  // The text goes out in Windows-1250, where the second letter is the single byte 0xB3; UTF-8
  // would need two.
  EXPECT_EQ(sent[12].data, (Bytes{'W', 0xB3, 'a', 'm', 'a', 'n', 'i', 'e'}));
  // The two mode boxes give 0x42 and the auto test switch alone gives 0x02. The rest are start
  // values: limits 0, times 5, 24 for the auto test and first list items.
  EXPECT_EQ(sent[23].data, (Bytes{0x42, 0, 0, 5, 5, 5, 5, 0x02, 24, 0, 0, 0, 0}));
  // Start values +2 and +8 with 128 added, then 0x81 for one arrow step below zero (-0,25), then
  // 60 as 0x3C.
  EXPECT_EQ(sent[33].data, (Bytes{0x82, 0x88, 0x81, 0x3C}));
  EXPECT_EQ(sent[24].data, toBytes("OK"));
  EXPECT_EQ(sent[38].data, toBytes("?"));
  EXPECT_EQ(sent[4].data, Bytes{});  // an empty text is no data bytes
  Bytes matrix(16, 0);
  // BoxT1S1 is the first phone of byte 11, hence its top bit.
  matrix[11] = 0x80;
  EXPECT_EQ(sent[22].data, matrix);

  // A write counts its steps, so the bar ends at 41, one for each parameter; a read ends at 100.
  EXPECT_EQ(main().FormProgres.Bar.position(), 41);
  EXPECT_FALSE(main().FormProgres.visible());
  for (Control* c : {&view().BoxAutoTest, &view().outputs[1].normallyClosed, &view().Edit_T1Korekta,
                     &view().control("BoxT1S1")})
    EXPECT_EQ(c->color(), clWindow) << c->name();
  EXPECT_TRUE(main().Icon_get.enabled());
  EXPECT_TRUE(main().StatusPollEnabled());
  // Nothing was read since the login: the copy offered first was declined.
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{kOfferBackupBeforeWrite});
}

TEST_F(ReadWriteTest, AnUnconfirmedStepStopsTheWrite) {
  // The time runs from the first attempt to the message and covers three attempts: 18000 ms is 6 s
  // for each, 3000 ms is 1 s for each. The confirmed count is the number of steps before the
  // failing one.
  const struct {
    std::uint8_t writeCode;
    int confirmed;
    long long failsAfterMs;
  } cases[] = {{17, 6, 18000}, {81, 38, 3000}};
  for (const auto& c : cases) {
    // A failed write closes the port and ends the login, so each case needs a bench of its own and
    // the fixture's is left alone.
    MainBench bench;
    bench.start();
    ASSERT_TRUE(bench.login());
    ASSERT_TRUE(bench.loop.runUntil([&] { return bench.main->Icon_put.enabled(); }, 3s));
    MarkAllRedIn(bench.main->config);
    bench.device.faults.ignoreFirst[c.writeCode] = 3;
    bench.main->Icon_put.Click();

    const auto attempts = bench.sendTimes(c.writeCode);
    ASSERT_EQ(attempts.size(), 3u);
    // The copy offered first (declined), then the failure.
    ASSERT_EQ(bench.host.messages.size(), 2u);
    EXPECT_EQ(bench.host.messages[0].text, kOfferBackupBeforeWrite);
    EXPECT_EQ(bench.host.messages[1].text, "Brak odpowiedzi z KX-5");
    EXPECT_NEAR(bench.host.messages[1].at.count() - attempts[0], c.failsAfterMs, 100);
    EXPECT_EQ(bench.main->FormProgres.Bar.position(), c.confirmed);
    EXPECT_FALSE(bench.port.isOpen());
    EXPECT_FALSE(bench.main->LoggedIn());
    EXPECT_FALSE(bench.main->Icon_put.enabled());
    EXPECT_FALSE(bench.main->StatusPollEnabled());
    // Write codes go up by two, so this is the next parameter: nothing may be sent after the step
    // that failed.
    EXPECT_TRUE(bench.sendTimes(c.writeCode + 2).empty());
    for (const auto& e : kConfigCatalogue) {
      if (e.kind != ValueKind::Text) continue;
      EXPECT_EQ(bench.main->config.control(e.control).color(),
                e.writeCode < c.writeCode ? e.confirmed : clRed)
          << e.control;
    }
  }
}

TEST_F(ReadWriteTest, ANumberFieldLeftEmptyStopsTheWriteBeforeItsStep) {
  view().Edit_LimitSMS.FocusEnter();
  // Character 8 is a backspace; it removes the 0 that the field starts with.
  view().Edit_LimitSMS.TypeChar(8);
  ASSERT_EQ(view().Edit_LimitSMS.text(), "");
  main().Icon_put.Click();  // the caret is still in the field: its exit rule has not run

  const auto sent = requests();
  // Write codes 5 to 49 make 23 steps. The options record, code 51, needs the SMS limit and is
  // never sent.
  ASSERT_EQ(sent.size(), 23u);
  EXPECT_EQ(sent.back().code, 49);
  ASSERT_EQ(b.host.messages.size(), 2u);  // the copy offered first, declined
  EXPECT_EQ(b.host.messages[1].icon, MsgIcon::Error);
  EXPECT_EQ(main().FormProgres.Bar.position(), 23);
  EXPECT_FALSE(main().FormProgres.visible());
  // The fault is in the window's value and not in the link, so login and port are kept and the
  // user can correct the field and write again.
  EXPECT_TRUE(main().LoggedIn());
  EXPECT_TRUE(b.port.isOpen());
  EXPECT_TRUE(main().Icon_get.enabled());
  EXPECT_TRUE(main().Icon_put.enabled());
  EXPECT_TRUE(main().StatusPollEnabled());
  EXPECT_EQ(view().control("BoxIN1T1").color(), clWindow);  // step 23 was confirmed
  EXPECT_EQ(view().Edit_LimitSMS.color(), clRed);
}

TEST_F(ReadWriteTest, ASecondTransferAskedForDuringOneIsIgnored) {
  main().Weryfikacja1.setChecked(false);  // the verify's read-back belongs to the write
  bool clickedDuringTheRead = false;
  // Posted before the click, this runs one second into the read, while that click has not yet
  // returned.
  b.loop.post(1s, [&] {
    clickedDuringTheRead = main().FormProgres.visible();
    main().Zapisz1.Click();
    main().Pobierz1.Click();
  });
  main().Pobierz1.Click();
  // Leaves time for a transfer that had been queued instead of ignored to show itself in the
  // count.
  b.loop.runFor(5s);
  const auto sent = requests();
  EXPECT_TRUE(clickedDuringTheRead);
  EXPECT_EQ(sent.size(), kParameterCount);
  // Read codes are even, so a single odd one would mean that the write got in.
  for (const auto& r : sent) EXPECT_EQ(r.code % 2, 0) << int(r.code);
  EXPECT_TRUE(main().LoggedIn());

  // And the other way round: a read asked for during a write.
  firstSent = b.port.sent().size();
  // The same check reversed: the write must end with its own 41 frames, all of them odd.
  b.loop.post(1s, [&] {
    clickedDuringTheRead = main().FormProgres.visible();
    main().Pobierz1.Click();
  });
  main().Zapisz1.Click();
  b.loop.runFor(5s);
  const auto written = requests();
  EXPECT_TRUE(clickedDuringTheRead);
  EXPECT_EQ(written.size(), kParameterCount);
  for (const auto& r : written) EXPECT_EQ(r.code % 2, 1) << int(r.code);
}

}  // namespace
}  // namespace kx5
