// The service report read back from its PDF: the status as "Stan" shows it,
// every configuration field, every log line with its Polish letters, a PDF that
// qpdf finds sound; and kx5ctl report writes nothing the device did not send.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ReportPages.h"
#include "app/ServiceReport.h"
#include "cli/Kx5Ctl.h"
#include "config/ConfigCatalogue.h"
#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "support/MainBench.h"
#include "support/Scratch.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

using TempDir = test::ScratchFolder;

std::string Run(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  status = ::pclose(pipe);
  return out;
}

// Runs of blanks and line ends as one blank: pdftotext places words, not blanks.
std::string Collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.front() == ' ') out.erase(0, 1);
  return out;
}

// The PDF's text (of one page, when given), row by row as laid out, blanks collapsed; qpdf must
// find the file sound.
std::string PdfText(const std::string& file, int page = 0) {
  int status = 0;
  const std::string check = Run("qpdf --check '" + file + "' 2>&1", status);
  EXPECT_EQ(status, 0) << check;
  const std::string pages = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
  const std::string text = Run("pdftotext -layout -enc UTF-8" + pages + " '" + file + "' - 2>&1", status);
  EXPECT_EQ(status, 0) << text;
  std::string out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) out += Collapsed(line) + "\n";
  return out;
}

// The first `chars` characters (not bytes) of a UTF-8 text.
std::string FirstChars(const std::string& utf8, int chars) {
  std::size_t i = 0;
  for (int n = 0; i < utf8.size() && n < chars; ++n) {
    ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
  }
  return utf8.substr(0, i);
}

Bytes Record(int day, int hour, int minute, int type, int reading = 0) {
  return {25,
          static_cast<std::uint8_t>(type << 4 | 11),
          static_cast<std::uint8_t>(day),
          static_cast<std::uint8_t>(hour),
          static_cast<std::uint8_t>(minute),
          7,
          static_cast<std::uint8_t>(reading & 0xFF),
          static_cast<std::uint8_t>(reading >> 8)};
}

// Every type with a line, and one without (type 3).
std::vector<Bytes> SampleLog() {
  return {Record(14, 8, 0, 5),        Record(14, 8, 1, 6),        Record(14, 9, 0, 4, 293),
          Record(14, 9, 17, 7),       Record(14, 11, 42, 9),      Record(14, 12, 3, 8),
          Record(14, 14, 20, 10),     Record(14, 15, 5, 11, 330), Record(14, 16, 10, 12, 289),
          Record(15, 3, 12, 13, 213), Record(15, 4, 0, 3, 300),   Record(15, 9, 0, 4, 204)};
}

struct ReportRig {
  test::MainBench b;
  TempDir dir;
  // A distinct value with Polish letters for every text parameter, as long as its field allows.
  std::map<std::string, std::string> sent;

  ReportRig() {
    b.device.liveStatus = false;
    b.device.status = {0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E};
    int i = 10;
    for (const ConfigParameter& p : kConfigCatalogue) {
      if (p.kind == ValueKind::Text) {
        const std::string value =
            FirstChars("ź" + std::to_string(i++) + "Zażółć gęślą jaźń ĄĘŚĆŃÓŁŻŹ", p.maxLength);
        sent[std::string(p.control)] = value;
        b.device.parameters[p.readCode] = *EncodeCp1250(value);
      } else if (p.kind == ValueKind::TempSettings) {
        b.device.parameters[p.readCode] = {125, 140, 0x81, 15};  // minimum, maximum, correction, period
      } else if (p.kind == ValueKind::OptionsRecord) {
        // Output modes, the two limits, four output times, flags, test hours, four lists' items.
        b.device.parameters[p.readCode] = {0xA5, 37, 48, 111, 122, 133, 144, 0, 55, 0, 1, 2, 0};
      } else {
        b.device.parameters[p.readCode] = {0x81, 0x42, 0x24, 0x18, 0x00, 0xFF, 0x01, 0x80,
                                           0x10, 0x08, 0x04, 0x02, 0xF0, 0x0F, 0x33, 0xCC};
      }
    }
    b.device.logRecords = SampleLog();
  }
};

struct ReportTest : ::testing::Test, ReportRig {};

TEST_F(ReportTest, TheWindowsReportHoldsStatusEveryFieldAndEveryLogLine) {
  b.start();
  TMain& m = *b.main;
  ASSERT_TRUE(b.login());
  m.Pobierz1.Click();
  ASSERT_EQ(m.TransferReport().outcome, Outcome::Done);
  m.log.ButtonPobierz.Click();
  ASSERT_TRUE(b.loop.runUntil([&] { return m.LogStopped(); }, 60s));
  b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
  const int before = m.StatusReplyCount();
  ASSERT_TRUE(b.loop.runUntil([&] { return m.StatusReplyCount() > before; }, 5s));

  const std::string file = dir.file("raport.pdf");
  b.host.fileAnswers = {file};
  m.Raport1.Click();
  ASSERT_EQ(m.Outcomes().Last(), Outcome::Done);
  EXPECT_EQ(b.host.dialogs.back().fileName.rfind("raport_", 0), 0u) << b.host.dialogs.back().fileName;
  const std::string text = PdfText(file);
  const auto has = [&](const std::string& wanted) {
    EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
  };

  has("Raport serwisowy KX-5");
  has("Konfiguracja");  // no "fi" ligature in the way of a search
  // "Stan" in words from the record, not the panels' colours (whose sense flips for the outputs):
  // IN1 on, IN2-IN5 off, OUT1 and OUT4 on, F on.
  has("In1 In2 In3 In4 In5 Out1 Out2 Out3 Out4 F\nwłączone wyłączone wyłączone wyłączone wyłączone włączone "
      "wyłączone wyłączone włączone włączone");
  has("Odczyt stanu 2026-12-15 09:30:05\n");
  has("Wersja KX-5 v");
  for (const char* row :
       {"Temp. +23,2", "Bateria +4,9V", "Zasilacz 5V +12,2V", "Stan modemu Połączony z siecią GSM",
        "Syg. GSM 20 / 20", "SMS 3 z 37", "Voice 4 z 48"})
    has(row);

  // Every text parameter as the device sent it, in the row of its field.
  for (const auto& [control, value] : sent) {
    ASSERT_EQ(m.config.control(control).text(), value) << control;
    has(value);
  }
  for (int n = 1; n <= 8; ++n)
    has("Telefon " + std::to_string(n) + " " + sent["Edit_Tel" + std::to_string(n)]);
  has("IN1 " + sent["Edit_IN1A"] + " " + sent["Edit_IN1N"]);
  has("Bateria " + sent["Edit_ACa"] + " " + sent["Edit_ACn"]);
  has("Zasilanie " + sent["Edit_DCa"] + " " + sent["Edit_DCn"]);
  has("Operator GSM " +
      m.config.Combo_operator.items()[static_cast<std::size_t>(m.config.Combo_operator.itemIndex())]);
  has("Limit SMS 37");
  has("Limit Voice 48");
  has("Zał. " + sent["Edit_Out1zal"] + " " + sent["Edit_Out2zal"] + " " + sent["Edit_OUT3Zal"] + " " +
      sent["Edit_OUT4Zal"]);
  has("T [s] 111 122 133 144");
  has("Automatyczny SMS co ile godzin 55");
  has("Automatyczny SMS na telefon nr.1, treść " + sent["EditAutotest"]);
  has("Treść SMSa potwierdzającego wykonania operacji na wyjściach " + sent["EditPotw"]);
  // The check boxes of the outputs, read back from the window's own boxes.
  std::string nc = "NC", mb = "M/B";
  for (int i = 0; i < 4; ++i) {
    nc += m.config.outputModeBoxes[static_cast<std::size_t>(i)]->checked() ? " tak" : " nie";
    mb += m.config.outputModeBoxes[static_cast<std::size_t>(i + 4)]->checked() ? " tak" : " nie";
  }
  has(nc);
  has(mb);
  std::string steruje = "Temp. steruje";
  for (const OutputGroup& out : m.config.outputs)
    steruje += " " + out.tempControl.items()[static_cast<std::size_t>(out.tempControl.itemIndex())];
  has(steruje);
  for (const char* row : {"MAX +12", "MIN -3", "Korekta -0,25", "Zapis 15"}) has(row);
  // Both matrices, each telephone a row of its boxes.
  for (auto page : {ConfigView::kSms, ConfigView::kVoice}) {
    std::string grid = std::string("Opcje wejść: ") + (page == ConfigView::kSms ? "SMS" : "Voice") +
                       "\nTelefon IN1 IN2 IN3 IN4 IN5 T1 BT ZS\n";
    for (int phone = 1; phone <= 8; ++phone) {
      grid += std::to_string(phone);
      for (int row = 0; row < 8; ++row) grid += m.config.MatrixBox(row, page, phone).checked() ? " X" : " -";
      grid += "\n";
    }
    has(grid);
  }
  // The matrix is not all of one mark, so the rows above tell its cells apart.
  has(" X");

  // Every log line, the header's and the end's included.
  ASSERT_GT(m.log.lines.lines().size(), 12u);
  for (const TextLine& line : m.log.lines.lines()) has(Collapsed(line.text));
  has("Alarm!, Niska temperatura +2,0");
  has("Bateria rozładowana");
}

// The window reports a log cut short, and says so on the first page, not only at the log's end
// pages later; the message under the saved report says it too.
TEST_F(ReportTest, AReportOfACutOffLogSaysSoOnItsFirstPage) {
  b.device.logRecords.clear();
  for (int i = 0; i < 300; ++i) b.device.logRecords.push_back(Record(14, i / 60, i % 60, 5));
  b.start();
  TMain& m = *b.main;
  ASSERT_TRUE(b.login());
  m.log.ButtonPobierz.Click();
  b.loop.runFor(4s);
  m.log.ButtonSTOP.Click();
  b.loop.runFor(2s);
  const std::string note =
      "Rejestr niepełny: odebrano " + std::to_string(m.log.recordsReceived) + " z 300 zdarzeń";
  ASSERT_LT(m.log.recordsReceived, 300);

  m.ReportWriter = WriteServiceReportPdf;
  const std::string file = dir.file("raport.pdf");
  b.host.fileAnswers = {file};
  b.host.messages.clear();
  m.Raport1.Click();
  ASSERT_EQ(m.Outcomes().Last(), Outcome::Done);
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Zapisano raport serwisowy\n\n" + note});
  const std::string text = PdfText(file);
  const std::string firstPage = PdfText(file, 1);
  ASSERT_LT(firstPage.size() * 2, text.size()) << "the log runs onto later pages";
  EXPECT_NE(firstPage.find(note + "\nRaport nie obejmuje całej historii zdarzeń."), std::string::npos)
      << firstPage;
  // And at the log's end, where the download stopped.
  EXPECT_NE(text.rfind(note), text.find(note));
}

// A report made after the link went says when the status was read and that it is not of now; a
// report before any status, and the version no longer known, say "brak odczytu" and "nieznana".
TEST_F(ReportTest, AStatusReadBeforeTheLinkWentSaysWhenAndWhatIsUnknown) {
  b.start();
  TMain& m = *b.main;
  const auto report = [&](const char* name) {
    const std::string file = dir.file(name);
    b.host.fileAnswers = {file};
    m.Raport1.Click();
    EXPECT_EQ(m.Outcomes().Last(), Outcome::Done) << name;
    return PdfText(file, 1);
  };
  const std::string before = report("przed.pdf");
  EXPECT_NE(before.find("Odczyt stanu brak odczytu\nWersja nieznana"), std::string::npos) << before;

  ASSERT_TRUE(b.login());
  b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
  const int replies = m.StatusReplyCount();
  ASSERT_TRUE(b.loop.runUntil([&] { return m.StatusReplyCount() > replies; }, 5s));
  m.Button_rozlacz.Click();
  ASSERT_FALSE(m.LoggedIn());
  b.host.clock = {2026, 12, 15, 9, 45, 0, 0};
  const std::string after = report("po.pdf");
  for (const char* row :
       {"Odczyt stanu 2026-12-15 09:30:05 (ostatni odczyt przed rozłączeniem; urządzenie nie jest "
        "połączone)",
        "Stan modemu Połączony z siecią GSM", "Wersja nieznana"})
    EXPECT_NE(after.find(row), std::string::npos) << row << "\n" << after;
  EXPECT_EQ(after.find("KX-5 v"), std::string::npos) << after;
}

// A status reply that stopped short: the parts it carried in words, the others "nieznany".
TEST_F(ReportTest, WhatAShortStatusReplyDidNotCarryIsUnknown) {
  b.device.status = {0x21, 0xC5, 18};
  b.start();
  TMain& m = *b.main;
  ASSERT_TRUE(b.login());
  const int replies = m.StatusReplyCount();
  ASSERT_TRUE(b.loop.runUntil([&] { return m.StatusReplyCount() > replies; }, 5s));
  const std::string file = dir.file("krotki.pdf");
  b.host.fileAnswers = {file};
  m.Raport1.Click();
  ASSERT_EQ(m.Outcomes().Last(), Outcome::Done);
  const std::string text = PdfText(file, 1);
  for (const char* row :
       {"włączone wyłączone wyłączone wyłączone wyłączone włączone wyłączone wyłączone włączone "
        "włączone",
        "Temp. nieznany", "Bateria nieznany", "Zasilacz 5V nieznany", "Stan modemu Połączony z siecią GSM",
        "Zdarzenia 5", "Syg. GSM nieznany", "SMS nieznany", "Voice nieznany"})
    EXPECT_NE(text.find(row), std::string::npos) << row << "\n" << text;
}

struct CtlRig : ReportRig {
  std::ostringstream out, err;
  cli::CliHost host{err, [] { return LocalDateTime{2026, 12, 15, 10, 0, 0, 0}; }};
  cli::CliContext context{
      {b.loop, b.port, host, b.settings, b.ports}, host, out, err, false, WriteServiceReportPdf};
  CtlRig() { host.dataFolderPath = b.host.data; }  // the bench's own, removed with it

  int run(std::vector<std::string> args) {
    std::string error;
    auto o = cli::ParseArguments(args, std::nullopt, error);
    EXPECT_TRUE(o) << error;
    return o ? cli::RunCommand(*o, context) : -1;
  }
};

struct CtlReport : ::testing::Test, CtlRig {};

TEST_F(CtlReport, ReportReadsEverythingAndWritesThePdfUnderTheGivenName) {
  const std::string file = dir.file("serwis");
  EXPECT_EQ(run({"report", file}), cli::kDone) << err.str();
  const std::string text = PdfText(file);
  EXPECT_NE(text.find("Data raportu: 2026-12-15 10:00:00"), std::string::npos);
  EXPECT_NE(text.find("Stan modemu Połączony z siecią GSM"), std::string::npos);
  EXPECT_NE(text.find(sent["Edit_T1a"]), std::string::npos);
  EXPECT_NE(text.find("2025-11-15 09:00:07 Zapis cykliczny temperatury -0,2"), std::string::npos);
  EXPECT_FALSE(b.port.isOpen());
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogout).size(), 1u);
}

TEST_F(CtlReport, WhatTheDeviceDidNotSendWritesNoReport) {
  struct Case {
    const char* name;
    std::function<void(test::MainBench&)> arrange;
  } cases[] = {
      {"log stops after its header",
       [](test::MainBench& m) { m.device.faults.silentAfter = cmd::kLogRequest; }},
      {"configuration reply short",
       [](test::MainBench& m) {
         for (const ConfigParameter& p : kConfigCatalogue)
           if (p.kind == ValueKind::TempSettings) m.device.parameters[p.readCode] = {125, 140};
       }},
      {"wrong password", [](test::MainBench& m) { m.device.password = "0000"; }},
      {"status reply short",
       [](test::MainBench& m) {
         m.device.status = {0x21, 0xC5, 18};
       }},
  };
  for (const Case& c : cases) {
    CtlRig fresh;
    c.arrange(fresh.b);
    const std::string file = fresh.dir.file("raport.pdf");
    { std::ofstream(file) << "poprzedni"; }
    EXPECT_NE(fresh.run({"report", file}), cli::kDone) << c.name;
    std::ifstream in(file);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(kept == "poprzedni") << c.name;  // not the PDF's bytes in the message
    EXPECT_FALSE(fresh.err.str().empty()) << c.name;
    EXPECT_FALSE(fresh.b.port.isOpen()) << c.name;
  }
}

}  // namespace
}  // namespace kx5
