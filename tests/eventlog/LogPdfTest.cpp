// "Eksport PDF": the log view as a PDF document, through the window's save dialog.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "LoggedInLog.h"
#include "link/Commands.h"
#include "pdf/PdfTestTools.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using pdf::test::PdfToText;
using pdf::test::QpdfCheck;
using pdf::test::ReadFile;
using pdf::test::RunTool;
using pdf::test::SquashSpaces;
using pdf::test::TempDir;
using pdf::test::WriteFile;
using test::LoggedInLog;
using test::LogRecord;

// Height of the first word `word` as pdftotext places it: a heading line is set larger than the body.
double WordHeight(const std::filesystem::path& file, const std::string& word) {
  const std::string boxes = RunTool("pdftotext -bbox '" + file.string() + "' -").Output;
  const std::regex box("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">" +
                       word + "</word>");
  std::smatch m;
  if (!std::regex_search(boxes, m, box)) return 0;
  return std::stod(m[2]) - std::stod(m[1]);
}

struct LogPdfTest : ::testing::Test, LoggedInLog {
  std::string viewText() const {
    std::string text;
    for (const auto& line : b.main->log.lines.lines()) text += line.text + "\n";
    return text;
  }
  void exportTo(const std::string& answer) {
    b.host.messages.clear();
    b.host.dialogs.clear();
    b.host.fileAnswers = {answer};
    main().log.ButtonEksportPdf.Click();
  }
  TempDir dir;
};

TEST_F(LogPdfTest, DownloadedLogReadsBackWithItsPolishLettersAndHeading) {
  KX5_NEEDS_PDF_TOOLS();
  const struct {
    const char* what;
    bool editHeader;     // the user changed the first header line
    bool headingLarger;  // the header lines stand out as a heading
  } cases[] = {
      {"as downloaded", false, true},
      {"header edited", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    b.device.logRecords = {LogRecord(5, 1),  LogRecord(6, 2),  LogRecord(7, 3),
                           LogRecord(8, 4),  LogRecord(9, 5),  LogRecord(10, 6),
                           LogRecord(11, 7), LogRecord(13, 8), LogRecord(4, 9)};
    download();
    // What the user typed at the end (and, in one case, into the header) is exported too.
    auto lines = main().log.lines.lines();
    lines.push_back({" Sprawdził: Łukasz Żółć", clBlack});
    if (c.editHeader) lines[0].text = " Wydruk zdarzeń z dnia :  2024-03-06";
    main().log.lines.ReplaceAll(lines);

    exportTo((dir / "log").string());  // the dialog's default extension is added
    ASSERT_EQ(b.host.dialogs.size(), 1u);
    EXPECT_EQ(b.host.dialogs[0].filter, "Dokument PDF|*.pdf");
    EXPECT_EQ(b.host.dialogs[0].defaultExt, "pdf");
    EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Zapisano plik PDF"});
    EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Information);
    EXPECT_EQ(main().SharedSaveDialog().filter, "*.ncf");

    const auto file = dir / "log.pdf";
    const auto check = QpdfCheck(file);
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    EXPECT_EQ(SquashSpaces(PdfToText(file)), SquashSpaces(viewText()));
    for (const char* word : {"Powrót", "rozładowana", "naładowana", "łącza", "Żółć"})
      EXPECT_NE(PdfToText(file).find(word), std::string::npos) << word;
    const double heading = WordHeight(file, "Wydruk"), body = WordHeight(file, "Koniec");
    ASSERT_GT(body, 0);
    EXPECT_EQ(heading > body * 1.1, c.headingLarger) << heading << " vs " << body;
  }
}

TEST_F(LogPdfTest, FailedOrCancelledExportKeepsTheExistingFileAndRestoresTheFilter) {
  const struct {
    const char* what;
    std::size_t lines;   // in the view
    std::string answer;  // in dir; "" cancels
    std::vector<std::string> messages;
  } cases[] = {
      {"more than the document's pages hold",
       6000,
       "old.pdf",
       {"Błąd zapisu: the log does not fit in 50 pages"}},
      {"a folder that does not exist", 3, "missing/log.pdf", {"Błąd zapisu: "}},
      {"cancelled", 3, "", {}},
  };
  WriteFile(dir / "old.pdf", "kept");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    main().log.lines.ReplaceAll(std::vector<TextLine>(c.lines, {" 2024-03-05  14:07:01  Brak 230V ", clRed}));
    exportTo(c.answer.empty() ? "" : (dir / c.answer).string());
    // The message says "Błąd zapisu" and why, as far as the case can know the system's words.
    const auto texts = b.host.texts();
    ASSERT_EQ(texts.size(), c.messages.size());
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(texts[i].rfind(c.messages[i], 0), 0u) << texts[i];
    if (!c.messages.empty()) {
      EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
    }
    EXPECT_EQ(main().SharedSaveDialog().filter, "*.ncf");
    EXPECT_EQ(ReadFile(dir / "old.pdf"), "kept");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "nothing else written";
  }
}

// The export keeps the view's colours: each line is painted in its colour, and a page starts black.
TEST_F(LogPdfTest, TheExportPaintsEachLineInTheViewsColour) {
  KX5_NEEDS_PDF_TOOLS();
  // Enough lines for a second page, whose first line is red again.
  for (int i = 0; i < 130; ++i) b.device.logRecords.push_back(LogRecord(i % 2 ? 4 : 7, i % 60));
  b.device.logRecords.push_back(LogRecord(8, 1));
  b.device.logRecords.push_back(LogRecord(13, 2));
  b.device.logRecords.push_back(LogRecord(10, 3));
  download();
  exportTo((dir / "log.pdf").string());
  const std::string pdf = ReadFile(dir / "log.pdf");
  ASSERT_EQ(QpdfCheck(dir / "log.pdf").ExitCode, 0);
  const std::size_t firstPage = pdf.find("/Type /Page\r\n");
  ASSERT_NE(pdf.find("/Type /Page\r\n", firstPage + 1), std::string::npos) << "two pages at least";
  // The colour the text at `at` is painted in: the last colour set since its page's stream began.
  const auto colourAt = [&](std::size_t at) {
    const std::size_t page = pdf.rfind("stream\r\n", at);
    const std::size_t set = pdf.rfind(" rg\r\n", at);
    if (set == std::string::npos || set < page) return std::string("0 0 0");
    const std::size_t start = pdf.rfind("\r\n", set) + 2;
    return pdf.substr(start, set - start);
  };
  std::map<std::string, std::set<std::string>> seen;
  for (const char* text : {"Brak 230V", "Zapis cykliczny", "Powr\xF3t 230V", "Niska temperatura",
                           "Bateria na\xB3"
                           "adowana",
                           "Wydruk zdarze\xF1"})
    for (std::size_t at = pdf.find(text); at != std::string::npos; at = pdf.find(text, at + 1))
      seen[text].insert(colourAt(at));
  const std::map<std::string, std::set<std::string>> expected = {
      {"Brak 230V", {"1 0 0"}},
      {"Zapis cykliczny", {"0 0 0"}},
      {"Powr\xF3t 230V", {"0 0.50196 0"}},
      {"Niska temperatura", {"0 0 1"}},
      {"Bateria na\xB3"
       "adowana",
       {"0 0.50196 0"}},
      {"Wydruk zdarze\xF1", {"0 0 0"}},
  };
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace kx5
