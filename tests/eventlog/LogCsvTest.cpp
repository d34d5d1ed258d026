// The event log as CSV for a spreadsheet set to Polish: rows from the records, a byte-order
// mark, semicolons, decimal commas, RFC 4180 quoting, and "Eksport CSV".
#include <gtest/gtest.h>

#include "LoggedInLog.h"
#include "eventlog/LogCsv.h"
#include "pdf/PdfTestTools.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using pdf::test::ReadFile;
using pdf::test::TempDir;
using pdf::test::WriteFile;
using test::LoggedInLog;
using test::LogRecord;
using Row = std::vector<std::string>;

// A strict RFC 4180 reader with ";" between fields, as a Polish spreadsheet splits them: every
// row ends in CR LF; a quoted field runs to its closing quote, "" inside it is one quote. A
// table starts with the UTF-8 byte-order mark, without which the spreadsheet reads its Polish
// letters in the system's code page. Anything else fails the test.
std::vector<Row> ParseCsv(const std::string& text, bool table = true) {
  std::vector<Row> rows;
  Row row;
  std::string field;
  std::size_t i = 0;
  if (table) {
    if (text.rfind("\xEF\xBB\xBF", 0) != 0) ADD_FAILURE() << "no byte-order mark";
    i = 3;
  }
  while (i < text.size()) {
    if (text[i] == '"') {
      for (++i;; ++i) {
        if (i >= text.size()) {
          ADD_FAILURE() << "unterminated quote";
          return rows;
        }
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            ++i;
          } else {
            ++i;
            break;
          }
        } else {
          field += text[i];
        }
      }
    } else {
      while (i < text.size() && text[i] != ';' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] == '"') ADD_FAILURE() << "quote inside an unquoted field at " << i;
        field += text[i++];
      }
    }
    row.push_back(std::move(field));
    field.clear();
    if (i < text.size() && text[i] == ';') {
      ++i;
    } else if (text.compare(i, 2, "\r\n") == 0) {
      i += 2;
      rows.push_back(std::move(row));
      row.clear();
    } else {
      ADD_FAILURE() << "a row not ended by CR LF at " << i;
      return rows;
    }
  }
  if (!row.empty()) ADD_FAILURE() << "last row without CR LF";
  return rows;
}

// A record reply as the download keeps it: decoded.
EventRecord Hex(std::initializer_list<int> values) {
  Bytes out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return DecodeEventRecord(out).value();
}

const Row kHeader{"time", "event", "text", "temperature"};

TEST(LogCsvTest, EveryKindOfRecordGivesItsRow) {
  const struct {
    EventRecord record;
    Row row;  // empty: the record has no row
  } cases[] = {
      {Hex({0x12, 0x4B, 0x0F, 0x09, 0x05, 0x07, 0x25, 0x01}),
       {"2018-11-15 09:05:07", "4", "2018-11-15  09:05:07       Zapis cykliczny temperatury   +21,5",
        "21,5"}},
      {Hex({0x19, 0x51, 0x01, 0x17, 0x3B, 0x00, 0x25, 0x01}),
       {"2025-01-01 23:59:00", "5", "2025-01-01  23:59:00  Start urządzenia", ""}},
      {Hex({0x19, 0x61, 0x01, 0x17, 0x3B, 0x00, 0x00, 0x00}),
       {"2025-01-01 23:59:00", "6", "2025-01-01  23:59:00  Zestawienie łącza GSM", ""}},
      // A reading of 0 is no temperature for a type that carries none.
      {Hex({0x19, 0x72, 0x01, 0x17, 0x3B, 0x00, 0x00, 0x00}),
       {"2025-02-01 23:59:00", "7", "2025-02-01  23:59:00  Brak 230V", ""}},
      {Hex({0x19, 0x82, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
       {"2025-02-01 00:00:00", "8", "2025-02-01  00:00:00  Powrót 230V", ""}},
      {Hex({0x19, 0x92, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
       {"2025-02-01 00:00:00", "9", "2025-02-01  00:00:00  Bateria rozładowana", ""}},
      {Hex({0x19, 0xA2, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
       {"2025-02-01 00:00:00", "10", "2025-02-01  00:00:00  Bateria naładowana", ""}},
      // 127 degrees: the view leaves out blank and sign, the number column does not care.
      {Hex({0x18, 0xB1, 0x1F, 0x00, 0x00, 0x00, 0xD5, 0x02}),
       {"2024-01-31 00:00:00", "11", "2024-01-31  00:00:00  Alarm!, Wysoka temperatura 127,0", "127,0"}},
      {Hex({0x18, 0xC1, 0x1F, 0x00, 0x00, 0x00, 0xCD, 0x00}),
       {"2024-01-31 00:00:00", "12", "2024-01-31  00:00:00  Powrót do normy temperatury  +0,0", "0,0"}},
      {Hex({0x18, 0xD1, 0x1F, 0x00, 0x00, 0x00, 0xCB, 0x00}),
       {"2024-01-31 00:00:00", "13", "2024-01-31  00:00:00  Alarm!, Niska temperatura  -0,5", "-0,5"}},
      {Hex({0x18, 0xD1, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}),
       {"2024-01-31 00:00:00", "13", "2024-01-31  00:00:00  Alarm!, Niska temperatura  -50,0", "-50,0"}},
      // Types without a line have no row either.
      {Hex({0x18, 0x31, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}), {}},
      {Hex({0x18, 0xE1, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row.empty() ? "no row" : c.row[2]);
    const std::vector<Row> rows = ParseCsv(LogCsv({c.record}));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], kHeader);
    if (c.row.empty()) {
      EXPECT_EQ(rows.size(), 1u);
    } else {
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows[1], c.row);
    }
  }
  // Rows keep the records' order; a comma needs no quotes, the temperature is a number to a Polish
  // spreadsheet.
  const std::string both = LogCsv({cases[7].record, cases[0].record});
  EXPECT_NE(both.find(";2024-01-31  00:00:00  Alarm!, Wysoka temperatura 127,0;127,0\r\n"),
            std::string::npos);
  EXPECT_EQ(ParseCsv(both), (std::vector<Row>{kHeader, cases[7].row, cases[0].row}));
}

TEST(LogCsvTest, FieldsWithSemicolonsQuotesAndBreaksReadBackExactly) {
  const struct {
    std::string field, written;
  } cases[] = {
      {"Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},  // UTF-8 needs no quotes
      {"Alarm!, Wysoka", "Alarm!, Wysoka"},
      {"IN1; IN2", "\"IN1; IN2\""},
      {"czujnik \"A\"", "\"czujnik \"\"A\"\"\""},
      {"\"", "\"\"\"\""},
      {"dwie\r\nlinie", "\"dwie\r\nlinie\""},
      {"tylko\nLF", "\"tylko\nLF\""},
      {"", ""},
  };
  std::string table;
  Row expected;
  for (const auto& c : cases) {
    EXPECT_EQ(CsvField(c.field), c.written);
    table += (expected.empty() ? "" : ";") + CsvField(c.field);
    expected.push_back(c.field);
  }
  EXPECT_EQ(ParseCsv(table + "\r\n", false), std::vector<Row>{expected});
}

struct LogCsvExportTest : ::testing::Test, LoggedInLog {
  void exportTo(const std::string& answer) {
    b.host.messages.clear();
    b.host.dialogs.clear();
    b.host.fileAnswers = {answer};
    main().log.ButtonEksportCsv.Click();
  }
  TempDir dir;
};

TEST_F(LogCsvExportTest, DownloadedRecordsAreSavedAsRowsWhateverTheViewNowShows) {
  b.device.logRecords = {LogRecord(5, 1), LogRecord(3, 2), LogRecord(11, 3), LogRecord(7, 4)};
  download();
  // The user's edits of the view do not reach the table.
  main().log.lines.ReplaceAll({{"wpisane ręcznie", clBlack}});
  exportTo((dir / "log").string());  // the dialog's default extension is added
  ASSERT_EQ(b.host.dialogs.size(), 1u);
  EXPECT_EQ(b.host.dialogs[0].defaultExt, "csv");
  EXPECT_EQ(b.host.dialogs[0].fileName, "rejestr_2024-03-05.csv");
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Zapisano plik CSV"});
  EXPECT_EQ(main().SharedSaveDialog().filter, "*.ncf");
  EXPECT_EQ(ParseCsv(ReadFile(dir / "log.csv")),
            (std::vector<Row>{kHeader,
                              {"2024-03-05 14:07:01", "5", "2024-03-05  14:07:01  Start urządzenia", ""},
                              {"2024-03-05 14:07:03", "11",
                               "2024-03-05  14:07:03  Alarm!, Wysoka temperatura  +21,5", "21,5"},
                              {"2024-03-05 14:07:04", "7", "2024-03-05  14:07:04  Brak 230V", ""}}));

  // A new download replaces the rows; it does not add to the old ones.
  b.device.logRecords = {LogRecord(8, 9)};
  main().log.ButtonPobierz.Click();
  ASSERT_TRUE(b.loop.runUntil(
      [&] {
        const auto& lines = main().log.lines.lines();
        return main().log.records.size() == 1 && !lines.empty() && lines.back().text == " Koniec historii";
      },
      10s));
  exportTo((dir / "again.csv").string());
  EXPECT_EQ(
      ParseCsv(ReadFile(dir / "again.csv")),
      (std::vector<Row>{kHeader, {"2024-03-05 14:07:09", "8", "2024-03-05  14:07:09  Powrót 230V", ""}}));

  // "CLR" empties the log: the table is its header alone.
  main().log.ButtonCLR.Click();
  exportTo((dir / "empty.csv").string());
  EXPECT_EQ(ReadFile(dir / "empty.csv"), "\xEF\xBB\xBFtime;event;text;temperature\r\n");
}

TEST_F(LogCsvExportTest, CancelWritesNothingAndAFailedWriteLeavesTheOldFile) {
  b.device.logRecords = {LogRecord(7, 1)};
  download();
  WriteFile(dir / "old.csv", "stary");
  exportTo("");
  EXPECT_TRUE(b.host.messages.empty());
  EXPECT_EQ(ReadFile(dir / "old.csv"), "stary");

  exportTo((dir / "missing" / "log.csv").string());
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
  EXPECT_EQ(b.host.messages[0].text.rfind("Błąd zapisu: ", 0), 0u) << b.host.messages[0].text;
  EXPECT_EQ(main().SharedSaveDialog().filter, "*.ncf");
}

}  // namespace
}  // namespace kx5
