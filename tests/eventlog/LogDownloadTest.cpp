/*
 * Downloads the event log from a simulated device and checks what the user sees at each stage. A
 * click on ButtonPobierz sends the request and keeps the loop running inside the click until the
 * device answers or the tries run out; records and the end reply come in as the test runs the loop
 * further. Three things change along the way and are checked together: the lines in the view, the
 * gauge counted in bytes, and the enabled controls with the status poll.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LoggedInLog.h"
#include "link/Commands.h"
#include "link/Frame.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::LoggedInLog;
using test::LogRecord;
using test::MainBench;

// Date, hour and minute are fixed and the second is padded to two digits: RecordLine(7, ...) has
// to give 14:07:07. Callers stay below 60, as nothing here wraps.
std::string RecordLine(int second, const std::string& event) {
  return " 2024-03-05  14:07:" + std::string(second < 10 ? "0" : "") + std::to_string(second) + event;
}

struct LogDownloadTest : ::testing::Test, LoggedInLog {
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& line : b.main->log.lines.lines()) out.push_back(line.text);
    return out;
  }
  std::size_t polls() const { return b.port.sentFramesWithCode(cmd::kStatus).size(); }
  // Every control the download disables, and the idle set enables.
  std::vector<Control*> deviceControls() {
    TMain& m = main();
    return {&m.ButtonKonfig,
            &m.ButtonFirmware,
            &m.Button_zmiana_hasla,
            &m.ButtonRestart,
            &m.ButtonResetlimit,
            &m.ButtonZegar,
            &m.log.ButtonPobierz,
            &m.log.ButtonCLR,
            &m.log.ButtonZapisz,
            &m.log.ButtonKasuj,
            &m.Icon_get,
            &m.Icon_put,
            &m.Pobierz1,
            &m.Zapisz1,
            &m.log.ButtonEksportPdf,
            &m.log.ButtonEksportCsv};
  }
  void expectIdle() {
    for (Control* c : deviceControls()) EXPECT_TRUE(c->enabled()) << c->name();
    EXPECT_TRUE(main().log.ButtonSTOP.enabled());
    EXPECT_FALSE(main().Edit_haslo.enabled());
    EXPECT_FALSE(main().Button_polacz.enabled());
  }
};

TEST_F(LogDownloadTest, FullDownloadShowsHeaderRecordsAndEndThenPollsAgain) {
  // Three records but two visible lines: the one built with 3 is counted and moves the gauge, yet
  // shows no text. The last one is red, which the colour of the end line depends on.
  b.device.logRecords = {LogRecord(4, 1), LogRecord(3, 2), LogRecord(7, 3)};
  b.loop.runFor(1500ms);  // the first poll has enabled the configuration buttons
  // Watch the window while the records stream in.
  std::vector<bool> stopEnabled, pobierzEnabled;
  // Counting appended lines alone keeps the emptying of the view out of the result: five header
  // lines, two records and the end line make the eight entries checked below.
  main().log.lines.observe([&](LogView::Change change, const LogView&) {
    if (change != LogView::Change::Appended) return;
    stopEnabled.push_back(main().log.ButtonSTOP.enabled());
    pobierzEnabled.push_back(main().log.ButtonPobierz.enabled());
  });
  // Both readings come before the click because the click itself runs the loop: when it returns,
  // time has moved on and the request is already out.
  const auto clicked = b.loop.now();
  const auto pollsBefore = polls();
  main().log.ButtonPobierz.Click();
  ASSERT_EQ(b.sendTimes(cmd::kLogRequest), std::vector<long long>{(clicked + 1100ms).count()});
  // The last byte is the low byte of the sum of the four before it: 0x4E + 0x5D + 0x01 + 0x68 =
  // 0x114, so 0x14.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogRequest)[0], (Bytes{0x4E, 0x5D, 0x01, 0x68, 0x14}));
  EXPECT_FALSE(main().LogStopped());
  EXPECT_TRUE(main().Edit_haslo.enabled());
  for (Control* c : deviceControls()) EXPECT_FALSE(c->enabled()) << c->name();
  ASSERT_TRUE(b.loop.runUntil([&] { return ended(); }, 5s));
  EXPECT_EQ(polls(), pollsBefore) << "no status poll during the transfer";

  EXPECT_EQ(texts(), (std::vector<std::string>{" Wydruk zdarzeń z dnia :  2024-03-05",
                                               " Godzina wydruku zdarzeń : 14:30:00", " 3 zdarzeń w pamięci",
                                               " " + std::string(73, '*'), " ",
                                               RecordLine(1, "       Zapis cykliczny temperatury   +21,5"),
                                               RecordLine(3, "  Brak 230V "), " Koniec historii"}));
  EXPECT_EQ(main().log.lines.lines().back().color, clRed) << "the end line takes the colour before it";
  EXPECT_EQ(stopEnabled, std::vector<bool>(8, true));
  EXPECT_EQ(pobierzEnabled, std::vector<bool>(8, false));
  // The gauge counts eight bytes for each record: 3 x 8 = 24.
  EXPECT_EQ(main().log.TempBar.maximum(), 24);
  EXPECT_EQ(main().log.TempBar.position(), 24);
  EXPECT_TRUE(main().LogStopped());
  expectIdle();
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kLogStop).empty());
  EXPECT_TRUE(b.host.messages.empty());
  b.loop.runFor(2s);
  EXPECT_GT(polls(), pollsBefore);

  // A second download replaces the first.
  b.device.logRecords = {LogRecord(8, 9)};
  // Five header lines, one record and the end line make 7. Lines added to the old ones would make
  // 15, with the old record still at index 5.
  main().log.ButtonPobierz.Click();
  ASSERT_TRUE(b.loop.runUntil([&] { return ended(); }, 5s));
  EXPECT_EQ(texts().size(), 7u);
  EXPECT_EQ(texts()[5], RecordLine(9, "  Powrót 230V "));
}

TEST_F(LogDownloadTest, RecordsBackToBackAtLineSpeedAreAllShownInOrder) {
  b.port.paced = true;
  b.device.logRecordGap = 0ms;
  constexpr int kRecords = 60;
  for (int i = 0; i < kRecords; ++i) b.device.logRecords.push_back(LogRecord(5, i));
  main().log.ButtonPobierz.Click();
  const int eventsBefore = b.port.receiveEvents();
  b.loop.sleep(400ms);  // the program is busy while the line fills its input queue
  ASSERT_TRUE(b.loop.runUntil([&] { return ended(); }, 10s));
  const auto t = texts();
  ASSERT_EQ(t.size(), 5u + kRecords + 1);
  for (int i = 0; i < kRecords; ++i) EXPECT_EQ(t[5 + i], RecordLine(i, "  Start urządzenia "));
  // Eight data bytes in a frame laid out like the request, with four bytes around the data, take
  // 12 on the line. One event for each byte would give 60 x 12 = 720, so the count has to stay
  // below that.
  EXPECT_LT(b.port.receiveEvents() - eventsBefore, kRecords * 12) << "several records came in one event";
  EXPECT_EQ(main().log.TempBar.position(), kRecords * 8);
}

TEST_F(LogDownloadTest, StopWithThreeRecordsInFlightAnswersEachThenReturnsToIdle) {
  // Records leave the device 60 ms after it decides to send them, one every 25 ms:
  // when the stop request arrives, two more are already on their way.
  b.device.replyDelay = 60ms;
  for (int i = 0; i < 20; ++i) b.device.logRecords.push_back(LogRecord(6, i));
  main().log.ButtonPobierz.Click();
  ASSERT_TRUE(b.loop.runUntil([&] { return texts().size() == 7; }, 5s));
  const auto pollsBefore = polls();
  main().ButtonSTOPMouseDown();
  main().ButtonSTOPClick();  // a mouse click runs it twice
  EXPECT_TRUE(main().LogStopped());
  expectIdle();
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kLogStop).empty())
      << "the request goes out with the next record";
  b.loop.runFor(3s);
  // The three in flight, then the note that the log is not whole.
  ASSERT_EQ(texts().size(), 7u + 3 + 1);
  // Seven lines were the header's five and records 0 and 1; records 2, 3 and 4 still arrive after
  // the stop and are shown. Record 4 is at index 5 + 4 = 9, and the note counts 5 received of 20
  // announced.
  EXPECT_EQ(texts()[9], RecordLine(4, "  Zestawienie łącza GSM "));
  EXPECT_EQ(texts().back(), " Rejestr niepełny: odebrano 5 z 20 zdarzeń");
  // Each late record is answered with its own stop request, hence three equal frames from one
  // stop.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogStop),
            std::vector<Bytes>(3, Bytes{0x4E, 0x5F, 0x01, 0x78, 0x26}));
  EXPECT_FALSE(main().log.ButtonSTOP.enabled());
  EXPECT_TRUE(main().log.ButtonPobierz.enabled());
  EXPECT_FALSE(ended());
  EXPECT_GT(polls(), pollsBefore) << "the stopped reply switched the status display back on";
}

// No header came first, so the record stands alone in the view and the gauge moves by its eight
// bytes.
TEST_F(LogDownloadTest, RecordWhileIdleIsShownAndAnsweredWithAStop) {
  b.device.Reply(cmd::kLogRecord, LogRecord(9, 7));
  b.loop.runFor(200ms);
  EXPECT_EQ(texts(), std::vector<std::string>{RecordLine(7, "  Bateria rozładowana ")});
  EXPECT_EQ(main().log.TempBar.position(), 8);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogStop).size(), 1u);
}

// "Ustaw Zegar" clicked as a record is shown runs inside that record's handler:
// the clock's reply must still reach its wait.
TEST_F(LogDownloadTest, ClockSetWhileARecordIsHandledGetsItsReply) {
  bool clicked = false;
  main().log.lines.observe([&](LogView::Change, const LogView&) {
    if (clicked) return;
    // Set before the click, because the click runs the loop until the clock's reply; another line
    // shown meanwhile would enter this observer again and click a second time.
    clicked = true;
    main().ButtonZegar.Click();
  });
  b.device.Reply(cmd::kLogRecord, LogRecord(9, 7));
  b.loop.runFor(2s);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Ustawiono zegar w KX-5"});
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kSetClock).size(), 1u);
  EXPECT_TRUE(main().LoggedIn());
}

// The device announces `header`, sends `records`, then ends.
void ScriptLog(MainBench& b, Bytes header, std::vector<Bytes> records) {
  // The handler runs when the request arrives, after this function has returned, so it holds
  // copies of header and records; b is held by reference and must outlive it. It sends no kLogEnd:
  // a test that wants the end replies it itself.
  b.device.Register(cmd::kLogRequest, [&b, header, records](const Bytes&) {
    b.device.Reply(cmd::kLogRequest, header);
    for (const auto& r : records) b.device.Reply(cmd::kLogRecord, r);
  });
}

// A stop request goes out as the answer to a record. None comes here, so nothing is sent, and
// without the device's stopped reply the poll stays off although the controls are idle again.
TEST_F(LogDownloadTest, StopAfterTheDeviceFellSilentSendsNothingAndKeepsThePollOff) {
  ScriptLog(b, {8, 0}, {});  // one record announced, none sent
  main().log.ButtonPobierz.Click();
  main().log.ButtonSTOP.Click();
  const auto pollsBefore = polls();
  b.loop.runFor(20s);
  expectIdle();
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kLogStop).empty());
  EXPECT_EQ(polls(), pollsBefore);
  EXPECT_TRUE(b.host.messages.empty()) << "nothing times out once the header came";
}

TEST_F(LogDownloadTest, SizeOfTwentyWithTwoRecordsStopsAtSixteenUntilTheEnd) {
  // Two bytes, low one first, give 20. That is 20 / 8 = 2 whole records with 4 bytes left over, so
  // two records bring the gauge to 16 and the end reply moves it to 20.
  ScriptLog(b, {20, 0}, {LogRecord(10, 1), LogRecord(12, 2)});
  main().log.ButtonPobierz.Click();
  b.loop.runFor(500ms);
  EXPECT_EQ(texts()[2], " 2 zdarzeń w pamięci");
  EXPECT_EQ(texts().size(), 7u);
  EXPECT_EQ(main().log.TempBar.maximum(), 20);
  EXPECT_EQ(main().log.TempBar.position(), 16);
  b.device.Reply(cmd::kLogEnd, {});
  b.loop.runFor(200ms);
  EXPECT_EQ(main().log.TempBar.position(), 20);
}

// A gauge with an empty range is drawn as "busy" for ever by some views.
TEST_F(LogDownloadTest, AnEmptyLogShowsTheGaugeEmptyThenFullNeverWithAnEmptyRange) {
  // With zero bytes announced the maximum must still be above 0, while the position waits at 0 and
  // reaches the maximum with the end reply.
  ScriptLog(b, {0, 0}, {});
  main().log.ButtonPobierz.Click();
  b.loop.runFor(500ms);
  EXPECT_EQ(texts()[2], " 0 zdarzeń w pamięci");
  EXPECT_GT(main().log.TempBar.maximum(), 0);
  EXPECT_EQ(main().log.TempBar.position(), 0);
  b.device.Reply(cmd::kLogEnd, {});
  b.loop.runFor(200ms);
  EXPECT_TRUE(ended());
  EXPECT_GT(main().log.TempBar.maximum(), 0);
  EXPECT_EQ(main().log.TempBar.position(), main().log.TempBar.maximum());
  main().log.ButtonCLR.Click();
  EXPECT_EQ(main().log.TempBar.position(), 0);
}

TEST_F(LogDownloadTest, ShortHeaderAndShortRecordShowNothingAndReadNothingBeyondThem) {
  // One byte where the size takes two, and three where a record has eight. Both still count as
  // replies: the header ends the request's wait, and the record raises recordsReceived without
  // adding a line.
  ScriptLog(b, {0x10}, {{0x18, 0x73, 5}});
  main().log.TempBar.setMaximum(40);
  main().log.ButtonPobierz.Click();
  b.device.Reply(cmd::kLogEnd, {});
  b.loop.runFor(500ms);
  EXPECT_EQ(texts(), std::vector<std::string>{" Koniec historii"});
  EXPECT_EQ(main().log.recordsReceived, 1);
  EXPECT_TRUE(main().log.records.empty()) << "a short reply is no record for the CSV table or the chart";
  EXPECT_EQ(main().log.TempBar.maximum(), 40) << "a header without a size leaves the gauge as it was";
  EXPECT_TRUE(b.host.messages.empty());
  EXPECT_TRUE(main().LoggedIn());
}

TEST_F(LogDownloadTest, UnansweredRequestIsSentThreeTimesThenLogsOut) {
  main().log.lines.AppendLine("earlier", clBlack);
  b.device.faults.ignoreFirst[cmd::kLogRequest] = 3;
  const auto clicked = b.loop.now();
  main().log.ButtonPobierz.Click();
  const auto sent = b.sendTimes(cmd::kLogRequest);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], (clicked + 1100ms).count());
  // A tick is 100 ms: 2 x 110 x 100 = 22000.
  EXPECT_NEAR(sent[2] - sent[0], 22000, 100) << "two resends, 110 ticks apart";
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Brak odpowiedzi z KX-5"});
  EXPECT_FALSE(main().LoggedIn());
  EXPECT_TRUE(main().LogStopped());
  EXPECT_TRUE(texts().empty()) << "POBIERZ empties the view before it asks";
}

// A download cut short by "ROZŁĄCZ" or by a request that goes unanswered ends
// in the disconnected state whatever the download had changed, and what the
// device still streams afterwards changes nothing.
struct AbnormalEnd {
  // Becomes the last part of the test's name, so it has to keep to letters, digits and
  // underscores.
  const char* name;
  void (*end)(MainBench&);
};

void PrintTo(const AbnormalEnd& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds just the parameter; TestWithParam would bring a second ::testing::Test
// base beside the fixture's own.
struct DownloadCutShort : LogDownloadTest, ::testing::WithParamInterface<AbnormalEnd> {};

TEST_P(DownloadCutShort, LeavesTheDisconnectedStateAndIgnoresLateReplies) {
  // At one record every 25 ms the stream lasts 5 s, so a case that acts after 500 ms is still in
  // the middle of it.
  for (int i = 0; i < 200; ++i) b.device.logRecords.push_back(LogRecord(5, i % 60));
  b.loop.runFor(1500ms);
  int shownLoggedOut = 0;
  // Installed before the download ends, so it also counts a change made right after the logout.
  main().log.lines.observe(
      [&](LogView::Change, const LogView&) { shownLoggedOut += main().LoggedIn() ? 0 : 1; });
  GetParam().end(b);
  b.loop.runFor(40s);
  TMain& m = main();
  EXPECT_FALSE(m.LoggedIn());
  EXPECT_FALSE(m.PortOpen());
  EXPECT_EQ(m.Edit_status.text(), "ROZŁĄCZONY");
  // What arrived can still be kept: the log view's own commands work without the device.
  const std::vector<Control*> usable{
      &m.ButtonKonfig,     &m.ButtonFirmware,       &m.Button_polacz,        &m.Edit_haslo,   &m.ComCombo,
      &m.log.ButtonZapisz, &m.log.ButtonEksportPdf, &m.log.ButtonEksportCsv, &m.log.ButtonCLR};
  for (Control* c : usable) EXPECT_TRUE(c->enabled()) << c->name();
  for (Control* c : deviceControls()) {
    // Six of the sixteen device controls are in usable too and were just checked as enabled; the
    // other ten must be disabled.
    if (std::find(usable.begin(), usable.end(), c) != usable.end()) continue;
    EXPECT_FALSE(c->enabled()) << c->name();
  }
  EXPECT_FALSE(m.log.ButtonSTOP.enabled());
  EXPECT_FALSE(m.status.StatusBar.visible());
  EXPECT_FALSE(m.StatusPollEnabled());
  EXPECT_EQ(shownLoggedOut, 0) << "log replies after the logout were shown";
}

INSTANTIATE_TEST_SUITE_P(Ends, DownloadCutShort,
                         ::testing::Values(AbnormalEnd{"LogoutDuringTheStream",
                                                       [](MainBench& b) {
                                                         b.main->log.ButtonPobierz.Click();
                                                         b.loop.runFor(500ms);
                                                         // Five header lines and at least six records show
                                                         // that the stream is running when the logout comes.
                                                         ASSERT_GT(b.main->log.lines.lines().size(), 10u);
                                                         b.main->Button_rozlacz.Click();
                                                       }},
                                           AbnormalEnd{"LogoutAfterStop",
                                                       [](MainBench& b) {
                                                         b.main->log.ButtonPobierz.Click();
                                                         b.loop.runFor(500ms);
                                                         b.main->log.ButtonSTOP.Click();
                                                         b.main->Button_rozlacz.Click();
                                                       }},
                                           AbnormalEnd{"RequestUnanswered",
                                                       [](MainBench& b) {
                                                         b.device.faults.ignoreFirst[cmd::kLogRequest] = 3;
                                                         b.main->log.ButtonPobierz.Click();
                                                       }},
                                           AbnormalEnd{"DeviceSilentAfterTheHeaderThenLogout",
                                                       [](MainBench& b) {
                                                         b.device.faults.silentAfter = cmd::kLogRequest;
                                                         b.main->log.ButtonPobierz.Click();
                                                         b.loop.runFor(2s);
                                                         b.main->Button_rozlacz.Click();
                                                       }}),
                         [](const auto& testParam) { return std::string(testParam.param.name); });

}  // namespace
}  // namespace kx5
