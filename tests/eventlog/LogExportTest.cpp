/*
 * Covers what can be done with the log once it is in the view: saving it as text, printing it,
 * exporting it as CSV, clearing it, and erasing it in the device. The tests fill the view or
 * download a short log, queue the user's answers in b.host, click a button and read back the file,
 * print job, message or sent frame. Answers have to be queued before the click, because the
 * questions are asked inside it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ServiceReport.h"
#include "eventlog/LogView.h"
#include "link/Commands.h"
#include "pdf/PdfTestTools.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;
namespace fs = std::filesystem;
using pdf::test::ReadFile;

// Logged in: the log buttons work only while logged in.
struct LogExportTest : ::testing::Test, test::LoggedInMain {
  // The test's name in the path keeps tests apart that run at the same time. Removing the folder
  // first clears what an aborted run may have left.
  LogExportTest() {
    dir = fs::temp_directory_path() /
          ("kx5-logexport-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~LogExportTest() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(LogExportTest, SaveWritesTheViewAsWindowsTextAndLeavesTheConfigurationFilter) {
  // An empty written marks a case that leaves no file; its icon is an error even when the user
  // merely cancelled. The first case shows the encoding: CR LF ends each line, and ń becomes the
  // single byte 0xF1, its code in Windows-1250.
  const struct {
    std::vector<TextLine> lines;
    std::string answer;   // relative to dir; "" cancels
    std::string written;  // file that must exist afterwards, relative to dir
    std::string contents;
    const char* message;
  } cases[] = {
      {{{" Brak 230V ", clRed}, {"zdarzeń", clBlack}},
       "log.txt",
       "log.txt",
       " Brak 230V \r\nzdarze\xF1\r\n",
       "Zapisano plik historii"},
      {{}, "empty.txt", "empty.txt", "", "Zapisano plik historii"},
      {{{"a", clBlack}}, "bare", "bare.txt", "a\r\n", "Zapisano plik historii"},
      {{{"a", clBlack}}, "", "", "", "Nie zapisano"},
      {{{"a", clBlack}}, "missing/log.txt", "", "", "Błąd zapisu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    main().log.lines.ReplaceAll(c.lines);
    b.host.messages.clear();
    b.host.dialogs.clear();
    b.host.fileAnswers = {c.answer.empty() ? "" : (dir / c.answer).string()};
    main().log.ButtonZapisz.Click();
    ASSERT_EQ(b.host.dialogs.size(), 1u);
    EXPECT_EQ(b.host.dialogs[0].filter, "*.txt");
    EXPECT_EQ(b.host.dialogs[0].defaultExt, "txt");
    EXPECT_EQ(b.host.dialogs[0].fileName, "rejestr_2000-01-01.txt");
    EXPECT_EQ(b.host.texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(b.host.messages[0].icon, c.written.empty() ? MsgIcon::Error : MsgIcon::Information);
    if (!c.written.empty()) {
      EXPECT_EQ(ReadFile(dir / c.written), c.contents);
    }
    // The dialog is shared, so its filter must be back at *.ncf after success, cancel and failure
    // alike, though it was *.txt while shown.
    EXPECT_EQ(main().SharedSaveDialog().filter, "*.ncf");
    EXPECT_EQ(main().SharedSaveDialog().defaultExt, "txt");
  }
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(LogExportTest, FailedSaveLeavesTheExistingFileAsItWas) {
  // A folder of the chosen name cannot be replaced by the log.
  fs::create_directories(dir / "taken.txt");
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // click. A folder with a file in it cannot be replaced by a plain rename.
  std::ofstream(dir / "taken.txt" / "inside") << "kept";
  main().log.lines.AppendLine("new", clBlack);
  b.host.fileAnswers = {(dir / "taken.txt").string()};
  main().log.ButtonZapisz.Click();
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Błąd zapisu"});
  EXPECT_EQ(ReadFile(dir / "taken.txt" / "inside"), "kept");
  EXPECT_EQ(main().SharedSaveDialog().filter, "*.ncf");
}

TEST_F(LogExportTest, PrintRunsOneJobWithTheColouredLinesUnlessSetupIsCancelled) {
  // An empty view still makes one job, without lines; cancelling the setup makes none.
  const struct {
    bool confirm;
    std::vector<TextLine> lines;
    std::size_t jobs;
  } cases[] = {
      {true, {{"a", clRed}, {"b", clGreen}}, 1},
      {true, {}, 1},
      {false, {{"a", clRed}}, 0},
  };
  for (const auto& c : cases) {
    b.host.printJobs.clear();
    b.host.printerConfirms = c.confirm;
    main().log.lines.ReplaceAll(c.lines);
    main().log.Button1.Click();
    ASSERT_EQ(b.host.printJobs.size(), c.jobs);
    if (c.jobs == 0) continue;
    EXPECT_EQ(b.host.printJobs[0].name, "Wydruk historii KX5");
    EXPECT_EQ(b.host.printJobs[0].lines, c.lines);
  }
}

// A note typed into the downloaded log goes into the text file and the print; the CSV and
// the service report keep to the records as the device sent them.
TEST_F(LogExportTest, AnEditedLogIsSavedAndPrintedAsEditedWhileCsvAndReportKeepTheRecords) {
  b.device.logRecords = {{0x18, 0x73, 5, 14, 7, 0, 0, 0}, {0x18, 0x43, 5, 14, 8, 0, 0x25, 0x01}};
  main().log.ButtonPobierz.Click();
  b.loop.runFor(5s);
  LogPanel& log = main().log;
  ASSERT_EQ(log.lines.lines().back().text, " Koniec historii");
  // A copy, because the view is edited below and this has to stay as downloaded.
  const std::vector<TextLine> downloaded = log.lines.lines();
  EXPECT_EQ(log.DownloadedLines(), downloaded);
  const auto exportTo = [&](Control& button, const char* name) {
    b.host.fileAnswers = {(dir / name).string()};
    button.Click();
    return ReadFile(dir / name);
  };
  const std::string csv = exportTo(log.ButtonEksportCsv, "before.csv");

  // The first record's line annotated, a line of its own added under it.
  const std::size_t first = 5;  // after the five header lines
  ASSERT_EQ(downloaded[first].text, " 2024-03-05  14:07:00  Brak 230V ");
  // Replaces one line at index 5 with two, so what stood from index 6 on moves down by one. The
  // expected list is built separately, with an insert at 5 + 1 = 6.
  log.lines.EditLines(first, 1,
                      {{downloaded[first].text + " - wymieniono zasilacz", clRed}, {"J.K.", clRed}});
  std::vector<TextLine> edited = downloaded;
  edited[first].text += " - wymieniono zasilacz";
  edited.insert(edited.begin() + first + 1, TextLine{"J.K.", clRed});
  ASSERT_EQ(log.lines.lines(), edited);

  EXPECT_EQ(exportTo(log.ButtonZapisz, "log.txt"), LogTextFile(edited));
  b.host.printerConfirms = true;
  log.Button1.Click();
  ASSERT_EQ(b.host.printJobs.size(), 1u);
  EXPECT_EQ(b.host.printJobs[0].lines, edited);
  EXPECT_EQ(exportTo(log.ButtonEksportCsv, "after.csv"), csv);
  EXPECT_EQ(BuildServiceReport(main(), b.host.clock).log, downloaded);
}

TEST_F(LogExportTest, ClearEmptiesTheViewAndTheGaugeButKeepsItsMaximum) {
  main().log.lines.AppendLine("a", clBlack);
  main().log.TempBar.setMaximum(24);
  main().log.TempBar.setPosition(24);
  main().log.ButtonCLR.Click();
  EXPECT_TRUE(main().log.lines.empty());
  EXPECT_EQ(main().log.TempBar.position(), 0);
  EXPECT_EQ(main().log.TempBar.maximum(), 24);
}

TEST_F(LogExportTest, EraseAsksFirstAndNoPollGoesOutWhileItWaits) {
  // One record, so that an erased device can be told from one left alone.
  b.device.logRecords = {Bytes(8, 0x50)};
  main().log.lines.AppendLine("shown", clBlack);
  // Answering No must leave this count as it is; the same reading then serves the second half,
  // where Yes adds exactly one frame.
  const auto sentBefore = b.port.sent().size();
  b.host.answers = {MsgAnswer::No};
  main().log.ButtonKasuj.Click();
  EXPECT_EQ(b.port.sent().size(), sentBefore);
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].text, "Czy skasować rejestr zdarzeń ?");
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Warning);
  EXPECT_EQ(b.host.messages[0].buttons, MsgButtons::YesNoDefaultNo) << "Enter must not delete the log";
  EXPECT_EQ(b.host.beeps.size(), 1u);

  // The device takes 2.5 s: two and a half poll periods pass inside the wait.
  b.device.replyDelay = 2500ms;
  b.host.answers = {MsgAnswer::Yes};
  const auto start = b.loop.now();
  main().log.ButtonKasuj.Click();
  // Loop time is simulated and can be compared exactly: the click returns at the moment the reply
  // arrives.
  EXPECT_EQ(b.loop.now() - start, 2500ms);
  const auto& sent = b.port.sent();
  ASSERT_EQ(sent.size(), sentBefore + 1) << "no poll frame between the request and its reply";
  // The last byte is again the low byte of the sum: 0x4E + 0x60 + 0x01 + 0x78 = 0x127, so 0x27.
  EXPECT_EQ(sent.back().bytes, (Bytes{0x4E, 0x60, 0x01, 0x78, 0x27}));
  EXPECT_EQ(b.host.texts().back(), "Rejestr zdarzeń skasowany");
  EXPECT_TRUE(b.device.logRecords.empty());
  EXPECT_EQ(main().log.lines.lines().size(), 1u) << "erasing the device leaves the view alone";
}

TEST_F(LogExportTest, UnansweredEraseTakesTheFailurePath) {
  b.device.faults.silent = true;
  b.host.answers = {MsgAnswer::Yes};
  main().log.ButtonKasuj.Click();
  // The request goes out three times before the click gives up, and the session is then closed, as
  // after an unanswered download.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogErase).size(), 3u);
  EXPECT_EQ(b.host.texts().back(), "Brak odpowiedzi z KX-5");
  EXPECT_FALSE(main().LoggedIn());
}

}  // namespace
}  // namespace kx5
