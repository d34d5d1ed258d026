// A log that did not arrive whole says so wherever it is read: at the end of the view (and so
// in the text file and the print), on the first page of the PDF, in the first row of the CSV
// table, in the service report, and under the message that a file was saved.
#include <gtest/gtest.h>

#include <algorithm>

#include "LoggedInLog.h"
#include "app/ServiceReport.h"
#include "link/Commands.h"
#include "pdf/PdfTestTools.h"
#include "platform/Cp1250.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using pdf::test::PdfToText;
using pdf::test::ReadFile;
using pdf::test::SquashSpaces;
using pdf::test::TempDir;
using test::LoggedInLog;
using test::LogRecord;
using test::MainBench;

struct Ending {
  const char* what;
  void (*end)(MainBench& b);
  bool partial;
  bool loggedOut = false;  // kept while logged out: what came is the technician's, device or not
};

// Starts the download of the device's 200 records and lets about half a second of them come.
void StartAndWait(MainBench& b) {
  b.main->log.ButtonPobierz.Click();
  b.loop.runFor(1500ms);
  ASSERT_GT(b.main->log.recordsReceived, 5);
  ASSERT_LT(b.main->log.recordsReceived, 150);
}

const Ending kEndings[] = {
    {"the whole log", [](MainBench& b) { b.loop.runFor(20s); }, false},
    {"the port lost mid-stream, then a new login",
     [](MainBench& b) {
       StartAndWait(b);
       b.port.close();
       b.port.onFailure("Urządzenie odłączone");
       ASSERT_FALSE(b.main->LoggedIn());
       b.loop.runFor(10s);  // the device's stream has run out meanwhile
       ASSERT_TRUE(b.login());
     },
     true},
    {"the port lost mid-stream, kept with no device",
     [](MainBench& b) {
       StartAndWait(b);
       b.port.close();
       b.port.onFailure("Urządzenie odłączone");
       b.loop.runFor(10s);
     },
     true, true},
    {"ROZŁĄCZ mid-stream, then a new login",
     [](MainBench& b) {
       StartAndWait(b);
       b.main->Button_rozlacz.Click();
       b.loop.runFor(10s);
       ASSERT_TRUE(b.login());
     },
     true},
    {"STOP and the device's stopped reply",
     [](MainBench& b) {
       StartAndWait(b);
       b.main->log.ButtonSTOP.Click();
       b.loop.runFor(2s);
     },
     true},
    {"STOP with no reply at all",
     [](MainBench& b) {
       StartAndWait(b);
       b.device.faults.silent = true;
       b.main->log.ButtonSTOP.Click();
       b.loop.runFor(2s);
       b.device.faults.silent = false;
     },
     true},
    {"an end reply after fewer records than announced",
     [](MainBench& b) {
       b.device.Register(cmd::kLogRequest, [&b](const Bytes&) {
         b.device.Reply(cmd::kLogRequest, {0x40, 0x06});  // 1600 bytes: 200 records announced
         for (int i = 0; i < 3; ++i) b.device.Reply(cmd::kLogRecord, LogRecord(5, i));
         b.device.Reply(cmd::kLogEnd, {});
       });
       b.main->log.ButtonPobierz.Click();
       b.loop.runFor(3s);
     },
     true},
};

struct PartialLogTest : ::testing::TestWithParam<Ending>, LoggedInLog {
  PartialLogTest() {
    for (int i = 0; i < 200; ++i) b.device.logRecords.push_back(LogRecord(5, i % 60));
    b.loop.runFor(1500ms);
  }
  std::string exportThrough(Control& button, const std::string& name) {
    b.host.messages.clear();
    b.host.fileAnswers = {(dir / name).string()};
    button.Click();
    EXPECT_EQ(b.host.messages.size(), 1u) << name;
    return b.host.messages.empty() ? std::string() : b.host.messages.back().text;
  }
  TempDir dir;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.what; }

TEST_P(PartialLogTest, EveryExportSaysWhetherTheLogIsWhole) {
  const Ending& ending = GetParam();
  if (!ending.partial) main().log.ButtonPobierz.Click();
  ending.end(b);
  ASSERT_EQ(main().LoggedIn(), !ending.loggedOut);
  LogPanel& log = main().log;
  const auto& lines = log.lines.lines();
  const auto records = std::count_if(lines.begin(), lines.end(),
                                     [](const TextLine& l) { return l.text.rfind(" 2024-03-05", 0) == 0; });
  const std::string note =
      ending.partial ? "Rejestr niepełny: odebrano " + std::to_string(records) + " z 200 zdarzeń" : "";
  EXPECT_EQ(log.PartialNote(), note);
  if (ending.partial) {
    EXPECT_LT(records, 200);
  }

  // The view: its last line is the note, in red, once however often it is exported.
  const std::string saved = exportThrough(log.ButtonZapisz, "log.txt");
  exportThrough(log.ButtonZapisz, "again.txt");
  ASSERT_FALSE(lines.empty());
  if (ending.partial) {
    EXPECT_EQ(lines.back().text, " " + note);
    EXPECT_TRUE(lines.back().color == clRed);
    EXPECT_EQ(saved, "Zapisano plik historii\n\n" + note);
  } else {
    EXPECT_EQ(lines.back().text, " Koniec historii");
    EXPECT_EQ(saved, "Zapisano plik historii");
  }
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const TextLine& l) { return l.text.find("niepełny") != std::string::npos; }),
            ending.partial ? 1 : 0);
  // The text file is the view.
  EXPECT_EQ(ReadFile(dir / "log.txt"), LogTextFile(lines));

  // The CSV: the note in the first row, where a spreadsheet opens.
  EXPECT_EQ(exportThrough(log.ButtonEksportCsv, "log.csv"),
            ending.partial ? "Zapisano plik CSV\n\n" + note : "Zapisano plik CSV");
  const std::string csv = ReadFile(dir / "log.csv");
  EXPECT_EQ(csv.substr(0, csv.find("time;")),
            "\xEF\xBB\xBF" + (ending.partial ? note + "\r\n" : std::string()));

  // The service report carries it for its first page.
  EXPECT_EQ(BuildServiceReport(main(), b.host.clock).logNote, note);

  // The PDF: on its first page, whatever the log's length.
  EXPECT_EQ(exportThrough(log.ButtonEksportPdf, "log.pdf"),
            ending.partial ? "Zapisano plik PDF\n\n" + note : "Zapisano plik PDF");
  if (pdf::test::PdfToolsAvailable()) {
    const std::string text = PdfToText(dir / "log.pdf");
    const std::string firstPage = SquashSpaces(text.substr(0, text.find('\f')));
    EXPECT_EQ(firstPage.find("niepełny") != std::string::npos, ending.partial) << firstPage;
  }

  // "CLR" leaves no log, partial or whole.
  log.ButtonCLR.Click();
  EXPECT_EQ(log.PartialNote(), "");
}

INSTANTIATE_TEST_SUITE_P(Endings, PartialLogTest, ::testing::ValuesIn(kEndings));

}  // namespace
}  // namespace kx5
