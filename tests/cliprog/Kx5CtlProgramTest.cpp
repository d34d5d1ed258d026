// The kx5ctl program against the kx5-sim program, over a real pseudo-terminal.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <thread>

#include "ChildRun.h"
#include "configfile/ConfigFile.h"
#include "pdf/PdfTestTools.h"
#include "platform/Cp1250.h"
#include "simapp/SimClient.h"

namespace kx5::cliprog {
namespace {

using namespace std::chrono_literals;

constexpr Millis kSimStart = 5s;
constexpr std::chrono::seconds kCtlLimit{40};  // far beyond the longest command here

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// The raw value of a top-level key of a flat JSON object: a string without its
// quotes, an array with its brackets, or a number or literal.
std::string JsonValue(const std::string& json, const std::string& key) {
  const std::string name = "\"" + key + "\":";
  std::size_t at = json.find(name);
  if (at == std::string::npos) return "<missing>";
  at += name.size();
  if (json[at] == '"') {
    std::string value;
    for (++at; at < json.size() && json[at] != '"'; ++at) value += json[at] == '\\' ? json[++at] : json[at];
    return value;
  }
  const std::size_t end = json[at] == '[' ? json.find(']', at) + 1 : json.find_first_of(",}", at);
  return json.substr(at, end - at);
}

// The lines of a state file that start with `item`, as a set.
std::set<std::string> StateItems(const std::string& state, const std::string& item) {
  std::set<std::string> lines;
  for (const auto& line : Split(state, "\n"))
    if (line.rfind(item + " ", 0) == 0) lines.insert(line);
  return lines;
}

// kx5-sim with its terminal; it ends (and saves its state, if asked) when stopped.
class Simulator {
 public:
  explicit Simulator(std::vector<std::string> args, bool paced = false) {
    if (!paced) args.push_back("--no-pacing");
    args.push_back("--until-stdin-closes");
    process_ = std::make_unique<simapp::SimProcess>(KX5_SIM_PROGRAM, args);
    port_ = process_->firstLine(kSimStart);
    if (port_.empty()) throw std::runtime_error("kx5-sim gave no terminal");
  }
  const std::string& port() const { return port_; }
  int stop() { return process_->stop(0); }

 private:
  std::unique_ptr<simapp::SimProcess> process_;
  std::string port_;
};

class Kx5CtlProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx5ctl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The program's data folder as kx5ctl finds it under XDG_DATA_HOME.
  std::filesystem::path data() const { return dir_ / "data" / "KX-5" / "KX-5 Konfig"; }

  // kx5ctl with its settings and data (the backups) kept in this test's folder, away from the user's.
  ChildResult Ctl(const std::vector<std::string>& args, std::chrono::seconds limit = kCtlLimit,
                  long long fileSizeLimit = -1) {
    auto result = RunChild(KX5CTL_PROGRAM, args, limit,
                           {"XDG_CONFIG_HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
                            "HOME=" + dir_.string()},
                           fileSizeLimit);
    EXPECT_FALSE(result.timedOut) << "kx5ctl " << args.back() << " hung";
    return result;
  }

  std::filesystem::path dir_;
};

TEST_F(Kx5CtlProgram, StatusAsJsonOverThePacedLine) {
  // IN1, IN3 and OUT1 on; F with 3 events; modem code 18; signal 15; 7 SMS and
  // 2 calls; temperature reading 293 in its normal state, supply and battery good.
  WriteFile(path("device.state"), "status 25 83 12 0F 07 02 00 00 00 00 25 01 0D\n");
  Simulator sim({"--state", path("device.state")}, /*paced=*/true);
  const auto result = Ctl({"--port", sim.port(), "--json", "status"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(JsonValue(result.out, "inputs"), "[true,false,true,false,false]");
  EXPECT_EQ(JsonValue(result.out, "f"), "true");
  EXPECT_EQ(JsonValue(result.out, "events_waiting"), "3");
  EXPECT_EQ(JsonValue(result.out, "modem"), "Połączony z siecią GSM");
  EXPECT_EQ(JsonValue(result.out, "sms_used"), "7");
  EXPECT_EQ(JsonValue(result.out, "voice_used"), "2");
  EXPECT_NE(JsonValue(result.out, "temperature").find("+21,5"), std::string::npos) << result.out;
  EXPECT_EQ(JsonValue(result.out, "temperature_state"), "1");
  EXPECT_EQ(JsonValue(result.out, "battery_good"), "true");
}

// --simulate needs no pseudo-terminal and no kx5-sim: the device answers inside kx5ctl, at
// line speed. The sample log it holds comes down whole.
TEST_F(Kx5CtlProgram, SimulateRunsOnTheInProcessPort) {
  const auto status = Ctl({"--simulate", "--json", "status"});
  ASSERT_EQ(status.exitCode, 0) << status.err;
  EXPECT_FALSE(JsonValue(status.out, "modem").empty()) << status.out;

  const auto log = Ctl({"--simulate", "log", "--out", path("log.txt")});
  ASSERT_EQ(log.exitCode, 0) << log.err;
  const std::string text = DecodeCp1250(toBytes(ReadFile(path("log.txt"))));
  EXPECT_NE(text.find(" Koniec historii"), std::string::npos) << text;
}

TEST_F(Kx5CtlProgram, ConfigurationCopiedFromOneDeviceToAnother) {
  // Values unlike a fresh device's: a Polish text (Windows-1250 "Włamanie"),
  // telephones, the whole matrix, the options and temperature records.
  WriteFile(path("source.state"),
            "param 8 2B3438363030313131323232\n"
            "param 12 2B3438353030393939383838\n"
            "param 16 57B3616D616E6965\n"
            "param 48 01 02 04 08 10 20 40 80 FF 00 11 22 33 44 55 66\n"
            "param 50 42 0A 03 07 08 09 0A 03 30 01 00 01 00\n"
            "param 70 8C 96 02 1E\n"
            "param 84 57594C\n");
  Simulator source({"--state", path("source.state"), "--save-state", path("source.saved")});
  const auto read = Ctl({"--port", source.port(), "read-config", path("copy.ncf")});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  ASSERT_EQ(source.stop(), 0);

  Simulator target({"--save-state", path("target.saved")});
  const auto write = Ctl({"--port", target.port(), "write-config", path("copy.ncf")});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  ASSERT_EQ(target.stop(), 0);

  const auto sent = StateItems(ReadFile(path("source.saved")), "param");
  ASSERT_EQ(sent.size(), 41u);
  ASSERT_EQ(sent.count("param 16 57 B3 61 6D 61 6E 69 65"), 1u) << "the source did not start from its state";
  EXPECT_EQ(StateItems(ReadFile(path("target.saved")), "param"), sent);
}

// Records whose bytes read as whole frames (a notification matrix 6E 14 00 82 6E 00 ..., options
// .. 6E 04 01 05 78 6E ..), arriving at 4800 baud: read as sent, and their write verifies.
TEST_F(Kx5CtlProgram, RecordsHoldingFramesAreReadAndVerifiedOverThePacedLine) {
  WriteFile(path("source.state"),
            "param 48 6E 14 00 82 6E 00 11 00 08 80 01 00 00 40 02 00\n"
            "param 50 00 6E 04 01 05 78 6E 00 18 00 01 02 03\n");
  Simulator source({"--state", path("source.state"), "--save-state", path("source.saved")}, /*paced=*/true);
  const auto read = Ctl({"--port", source.port(), "read-config", path("copy.ncf")});
  ASSERT_EQ(read.exitCode, 0) << read.err;
  ASSERT_EQ(source.stop(), 0);

  Simulator target({"--save-state", path("target.saved")}, /*paced=*/true);
  const auto write = Ctl({"--port", target.port(), "write-config", path("copy.ncf")});
  ASSERT_EQ(write.exitCode, 0) << write.err;
  ASSERT_EQ(target.stop(), 0);

  const auto sent = StateItems(ReadFile(path("source.saved")), "param");
  ASSERT_EQ(sent.count("param 48 6E 14 00 82 6E 00 11 00 08 80 01 00 00 40 02 00"), 1u);
  ASSERT_EQ(sent.count("param 50 00 6E 04 01 05 78 6E 00 18 00 01 02 03"), 1u);
  EXPECT_EQ(StateItems(ReadFile(path("target.saved")), "param"), sent);
}

// The verify's read-back and the comparison with the device, over the pseudo-terminal at 4800 baud.
TEST_F(Kx5CtlProgram, AWriteTheDeviceStoredWronglyFailsItsVerifyAndDiffShowsIt) {
  WriteFile(path("source.state"), "param 8 2B3438363030313131323232\n");
  {
    Simulator source({"--state", path("source.state")});
    const auto read = Ctl({"--port", source.port(), "read-config", path("a.ncf")});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    ASSERT_EQ(source.stop(), 0);
  }
  Simulator faulty({"--corrupt-on-write", "8"});
  const auto write = Ctl({"--port", faulty.port(), "write-config", path("a.ncf")});
  EXPECT_EQ(write.exitCode, 1);
  EXPECT_NE(write.err.find("Telefon 1: +48600111222 | X48600111222"), std::string::npos) << write.err;
  const auto diff = Ctl({"--port", faulty.port(), "--json", "diff", path("a.ncf")});
  EXPECT_EQ(diff.exitCode, 6) << diff.err;
  EXPECT_EQ(diff.out,
            "{\"equal\":false,\"differences\":[{\"field\":\"Phone1\",\"first\":\"+48600111222\","
            "\"second\":\"X48600111222\"}]}\n");
  EXPECT_EQ(faulty.stop(), 0);
}

// The log read over the line into each kind of file: the records of the device's state file, the
// option, how the file reads back as text and what it says.
TEST_F(Kx5CtlProgram, LogDownloadedIntoEachKindOfFile) {
  enum class Says { InOrder, InOrderToTheEnd, All };
  struct Case {
    const char* option;
    std::string records;
    std::function<std::string(const std::string&)> read;
    std::vector<std::string> says;
    Says how;
  };
  const auto text = [](const std::string& file) { return DecodeCp1250(toBytes(ReadFile(file))); };
  const auto pdfText = [](const std::string& file) { return pdf::test::PdfToText(file); };
  const auto bytes = [](const std::string& file) { return ReadFile(file); };
  const Case cases[] = {
      // A temperature record, a mains loss and a record of a type without a line.
      {"--out",
       "log 12 4B 0F 09 05 07 25 01\nlog 19 72 01 17 3B 00 00 00\nlog 18 31 1F 00 00 00 00 00\n",
       text,
       {" 3 zdarzeń w pamięci\r\n",
        "\r\n 2018-11-15  09:05:07       Zapis cykliczny temperatury   +21,5\r\n"
        " 2025-02-01  23:59:00  Brak 230V \r\n Koniec historii\r\n"},
       Says::InOrderToTheEnd},
      {"--pdf",
       "log 12 51 0F 09 05 07 25 01\nlog 19 81 01 17 3B 00 00 00\nlog 19 91 01 17 3B 00 00 00\n",
       pdfText,
       {"3 zdarzeń w pamięci", "Start urządzenia", "Powrót 230V", "Bateria rozładowana"},
       Says::InOrder},
      {"--csv",
       "log 12 4B 0F 09 05 07 25 01\nlog 18 31 1F 00 00 00 00 00\nlog 18 D1 1F 00 00 00 CB 00\n",
       bytes,
       {"\xEF\xBB\xBFtime;event;text;temperature\r\n"
        "2018-11-15 09:05:07;4;2018-11-15  09:05:07       Zapis cykliczny temperatury   +21,5;21,5\r\n"
        "2024-01-31 00:00:00;13;2024-01-31  00:00:00  Alarm!, Niska temperatura  -0,5;-0,5\r\n"},
       Says::All},
  };
  for (const Case& c : cases) {
    WriteFile(path("device.state"), c.records);
    Simulator sim({"--state", path("device.state")});
    const std::string file = path(std::string("log") + c.option);
    const auto result = Ctl({"--port", sim.port(), "log", c.option, file});
    ASSERT_EQ(result.exitCode, 0) << c.option << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.option;  // the lines went to the file only
    const std::string read = c.read(file);
    if (c.how == Says::All) {
      EXPECT_EQ(read, c.says.front()) << c.option;
      continue;
    }
    std::size_t at = 0;
    for (const std::string& words : c.says) {
      const std::size_t found = read.find(words, at);
      EXPECT_NE(found, std::string::npos) << c.option << ": " << words << " in:\n" << read;
      if (found != std::string::npos) at = found + words.size();
    }
    if (c.how == Says::InOrderToTheEnd) {
      EXPECT_EQ(at, read.size()) << c.option << ": more after the end:\n" << read;
    }
  }
}

TEST_F(Kx5CtlProgram, ServiceReportOverTheLine) {
  // The high temperature text (read code 64) in Polish, and two records.
  WriteFile(path("device.state"), "param 64 " + toHex(*EncodeCp1250("Za gorąco: ŁÓDŹ")) +
                                      "\n"
                                      "log 12 4B 0F 09 05 07 25 01\n"
                                      "log 19 72 01 17 3B 00 00 00\n");
  Simulator sim({"--state", path("device.state")});
  const auto result = Ctl({"--port", sim.port(), "report", path("raport.pdf")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(pdf::test::RunTool("qpdf --check " + path("raport.pdf")).ExitCode, 0);
  // As laid out: the log's blanks would otherwise split its lines into columns.
  const auto layout = pdf::test::RunTool("pdftotext -layout -enc UTF-8 " + path("raport.pdf") + " -");
  ASSERT_EQ(layout.ExitCode, 0);
  const std::string text = pdf::test::SquashSpaces(layout.Output);
  for (const char* words :
       {"Raport serwisowy KX-5", "Stan urządzenia", "Konfiguracja", "Za gorąco: ŁÓDŹ", "MAX",
        "Wykres temperatury", "2018-11-15 09:05:07 Zapis cykliczny temperatury +21,5",
        "2025-02-01 23:59:00 Brak 230V"})
    EXPECT_NE(text.find(words), std::string::npos) << words << " in:\n" << text;
}

TEST_F(Kx5CtlProgram, WhatTheDeviceLeftUnsaidEndsInExitOne) {
  struct Case {
    const char* what;
    std::string state;
    std::vector<std::string> simArgs;
    std::vector<std::string> ctlArgs;
    const char* message;
    const char* out;  // what standard output shows
  };
  const Case cases[] = {
      {"logout unanswered", "", {"--ignore-first", "2:3"}, {"status"}, "Brak odpowiedzi z KX-5", "Modem GSM"},
      {"matrix one byte short",
       "param 48 01 02 04 08 10 20 40 80 FF 00 11 22 33 44 55\n",
       {},
       {"read-config", path("kept.ncf")},
       "Niepełna odpowiedź na odczyt parametru 48 (NotifyMatrix)",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path("kept.ncf"), "earlier file");
    WriteFile(path("device.state"), c.state);
    std::vector<std::string> simArgs{"--state", path("device.state")};
    simArgs.insert(simArgs.end(), c.simArgs.begin(), c.simArgs.end());
    Simulator sim(simArgs);
    std::vector<std::string> args{"--port", sim.port()};
    args.insert(args.end(), c.ctlArgs.begin(), c.ctlArgs.end());
    const auto result = Ctl(args);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.out.find(c.out), std::string::npos) << result.out;
    EXPECT_EQ(ReadFile(path("kept.ncf")), "earlier file");
  }
}

// A FIFO without a writer used to block the read for ever.
TEST_F(Kx5CtlProgram, FoldersAndFifosAreRefusedAtOnce) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(path("folder"));
  Simulator sim({});  // the firmware window opens the port before the file is chosen
  for (const char* command : {"show-config", "write-config", "firmware"}) {
    for (const std::string& file : {path("fifo"), path("folder")}) {
      SCOPED_TRACE(std::string(command) + " " + file);
      const auto result = Ctl({"--port", sim.port(), command, file}, std::chrono::seconds(10));
      EXPECT_EQ(result.exitCode, 3) << result.err;
      EXPECT_NE(result.err.find("to nie jest zwykły plik"), std::string::npos) << result.err;
    }
  }
}

// Under a file-size limit the write used to end the program by SIGXFSZ without
// a word, leaving its temporary file behind.
TEST_F(Kx5CtlProgram, AFileSizeLimitFailsTheWriteWithAMessageAndKeepsTheOldFile) {
  // Ten 60-letter texts and ten log records make each file larger than the
  // limit; the limit leaves room for the serial port's lock file.
  std::string state;
  for (int code = 16; code <= 34; code += 2)
    state += "param " + std::to_string(code) + " " + std::string(120, '4') + "\n";
  for (int i = 0; i < 10; ++i) state += "log 12 4B 0F 09 05 07 25 01\n";
  WriteFile(path("device.state"), state);
  constexpr long long kFileSizeLimit = 512;
  const struct {
    std::vector<std::string> args;
    std::string file;
    std::string message;
  } cases[] = {
      {{"read-config", path("old.ncf")}, path("old.ncf"), "Nie można zapisać pliku " + path("old.ncf")},
      {{"log", "--out", path("old.txt")}, path("old.txt"), "Błąd zapisu"},
      {{"log", "--pdf", path("old.pdf")}, path("old.pdf"), "Błąd zapisu: cannot write " + path("old.pdf")},
      {{"log", "--csv", path("old.csv")}, path("old.csv"), "Błąd zapisu: cannot write " + path("old.csv")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.file);
    WriteFile(c.file, "the old file");
    Simulator sim({"--state", path("device.state")});
    std::vector<std::string> args{"--port", sim.port()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = Ctl(args, kCtlLimit, kFileSizeLimit);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_EQ(ReadFile(c.file), "the old file");
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

// kx5-sim saves its state through the same atomic write.
TEST_F(Kx5CtlProgram, SimulatorUnderAFileSizeLimitReportsTheStateItCannotSave) {
  WriteFile(path("device.state"), "the old state");
  const auto result =
      RunChild(KX5_SIM_PROGRAM, {"--save-state", path("device.state"), "--until-stdin-closes"}, kCtlLimit, {},
               /*fileSizeLimit=*/64);
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_NE(
      result.err.find("cannot save the state: cannot write " + path("device.state") + ": File too large"),
      std::string::npos)
      << result.err;
  EXPECT_EQ(ReadFile(path("device.state")), "the old state");
  for (const auto& entry : std::filesystem::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// A new password the login cannot send, or an output name that names no file,
// is a usage error before the port is even opened (which would fail here).
TEST_F(Kx5CtlProgram, BadPasswordsAndOutputNamesStopBeforeThePort) {
  std::filesystem::create_directory(path("folder"));
  const std::vector<std::vector<std::string>> cases = {
      {"passwd", ""},        {"passwd", "abcd"},
      {"passwd", "1 2"},     {"log", "--out", ""},
      {"log", "--out", "."}, {"log", "--pdf", ".."},
      {"log", "--csv", ""},  {"log", "--csv", path("folder")},
      {"read-config", ""},   {"read-config", path("folder")},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0] + " '" + args.back() + "'");
    std::vector<std::string> all{"--port", path("no-such-port")};
    all.insert(all.end(), args.begin(), args.end());
    const auto result = Ctl(all);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_EQ(result.err.find("Port COM"), std::string::npos) << result.err;
  }
}

TEST_F(Kx5CtlProgram, FailuresEndWithTheirExitCodes) {
  struct Case {
    std::vector<std::string> simArgs;  // empty: no simulator, a port that does not exist
    int exitCode;
    const char* message;
  };
  // A port with nothing behind it, or none at all: what to check, naming the port.
  const Case cases[] = {
      {{"--silent"}, 1, "Brak odpowiedzi z KX-5\nPort PORT jest otwarty, ale nic na nim nie odpowiada."},
      {{"--refuse-password"}, 5, "Błędne hasło"},
      {{}, 4, "Port COM niedostępny\nNie można otworzyć portu PORT.\n\nSprawdź:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::unique_ptr<Simulator> sim;
    std::string port = path("no-such-port");
    if (!c.simArgs.empty()) {
      sim = std::make_unique<Simulator>(c.simArgs);
      port = sim->port();
    }
    const auto result = Ctl({"--port", port, "status"});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    std::string message = c.message;
    if (const auto at = message.find("PORT"); at != std::string::npos) message.replace(at, 4, port);
    EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
  }
}

// A script started before the adapter is plugged in: the port's path appears a
// moment later, and kx5ctl goes on with the command; a port that never appears
// ends as one that cannot be opened.
TEST_F(Kx5CtlProgram, WaitPortGoesOnWhenThePortAppears) {
  Simulator sim({}, /*paced=*/true);
  const std::string late = path("ttyKX5");
  std::thread plug([&] {
    std::this_thread::sleep_for(2s);
    std::filesystem::create_symlink(sim.port(), late);
  });
  const auto result = Ctl({"--port", late, "--wait-port", "30", "status"});
  plug.join();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Modem GSM:"), std::string::npos) << result.out;

  const auto never = Ctl({"--port", path("no-such-port"), "--wait-port", "1", "status"});
  EXPECT_EQ(never.exitCode, 4) << never.err;
  EXPECT_NE(never.err.find("Czekam na port"), std::string::npos) << never.err;
  EXPECT_NE(never.err.find("Port COM niedostępny"), std::string::npos) << never.err;
}

// `count` backup files named from `year`-01-01 00:00:00 on, a second apart; their names.
std::set<std::string> FillBackups(const std::filesystem::path& folder, int count, int year) {
  std::filesystem::create_directories(folder);
  std::set<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[64];
    std::snprintf(name, sizeof name, "kx5_%04d-01-01_%02d-%02d-%02d.ncf", year, i / 3600, i / 60 % 60,
                  i % 60);
    WriteFile(folder / name, "old");
    names.insert(name);
  }
  return names;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

// A full folder of a real device's backups, and --simulate runs beside it: the
// simulated device keeps its own folder, and every real backup stays.
TEST_F(Kx5CtlProgram, SimulateKeepsItsBackupsApartFromARealDevices) {
  const auto real = FillBackups(data() / "backups", 200, 2020);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--simulate", "read-config", path("sim.ncf")},
        std::vector<std::string>{"--simulate", "diff", path("sim.ncf")}}) {
    const auto result = Ctl(args);
    EXPECT_EQ(result.exitCode, 0) << args[1] << ": " << result.err;
  }
  EXPECT_EQ(FilesIn(data() / "backups"), real);
  EXPECT_EQ(FilesIn(data() / "backups-sim").size(), 2u);
}

// A clock once set ahead left 200 names that sort after today's: the new backup stays.
TEST_F(Kx5CtlProgram, ANewBackupOutlivesNamesFromAClockSetAhead) {
  const auto future = FillBackups(data() / "backups", 200, 2099);
  Simulator sim({});
  const auto result = Ctl({"--port", sim.port(), "read-config", path("a.ncf")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const auto now = FilesIn(data() / "backups");
  ASSERT_EQ(now.size(), 200u);
  std::vector<std::string> added;
  for (const auto& name : now)
    if (!future.count(name)) added.push_back(name);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(ReadFile(data() / "backups" / added[0]), ReadFile(path("a.ncf")));
  EXPECT_FALSE(now.count(*future.begin())) << "the oldest by its name's time went";
}

// The backups folder cannot be made (a file holds its name): every command that
// keeps a backup says so, naming the folder, and fails; a firmware update does
// not start, and a write does not either.
TEST_F(Kx5CtlProgram, ABackupsFolderThatCannotBeMadeIsNamedByEveryCommand) {
  std::filesystem::create_directories(data());
  WriteFile(data() / "backups", "a file where the folder goes");
  {
    Simulator source({});
    ASSERT_EQ(Ctl({"--port", source.port(), "read-config", path("a.ncf")}).exitCode, 1);
  }
  ASSERT_TRUE(std::filesystem::exists(path("a.ncf")));
  Bytes firmware = toBytes("nfr");
  for (int i = 0; i < 200; ++i) firmware.push_back(static_cast<std::uint8_t>(i));
  firmware.push_back(XorCheck(firmware));
  WriteFile(path("fw.nfr"), std::string(firmware.begin(), firmware.end()));
  const std::vector<std::vector<std::string>> cases = {
      {"read-config", path("b.ncf")},
      {"diff", path("a.ncf")},
      {"report", path("raport.pdf")},
      {"firmware", "--backup", path("k.ncf"), path("fw.nfr")},
      {"write-config", "--backup", path("k.ncf"), path("a.ncf")},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Simulator sim({});
    std::vector<std::string> all{"--port", sim.port()};
    all.insert(all.end(), args.begin(), args.end());
    const auto result = Ctl(all);
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find("Nie zapisano kopii zapasowej konfiguracji w folderze " +
                              (data() / "backups").string() + ": "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("NIE WYŁĄCZAJ KX-5"), std::string::npos) << "the update started";
    EXPECT_EQ(result.err.find("Zapis sprawdzony"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::exists(path("raport.pdf"))) << "the report needs no backup";
}

// write-config --backup over the line: the device's configuration saved to the
// file and the backups folder, then the file written and verified.
TEST_F(Kx5CtlProgram, WriteConfigKeepsTheDevicesConfigurationFirst) {
  WriteFile(path("source.state"), "param 8 2B3438363030313131323232\n");
  {
    Simulator source({"--state", path("source.state")});
    ASSERT_EQ(Ctl({"--port", source.port(), "read-config", path("a.ncf")}).exitCode, 0);
  }
  WriteFile(path("target.state"), "param 8 2B3438393939\n");
  Simulator target({"--state", path("target.state"), "--save-state", path("target.saved")});
  const auto result =
      Ctl({"--port", target.port(), "write-config", "--backup", path("kopia.ncf"), path("a.ncf")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  ASSERT_EQ(target.stop(), 0);
  EXPECT_EQ(StateItems(ReadFile(path("target.saved")), "param 8"),
            std::set<std::string>{"param 8 2B 34 38 36 30 30 31 31 31 32 32 32"});
  EXPECT_NE(ReadFile(path("kopia.ncf")).find("+48999"), std::string::npos);
  const auto kept = FilesIn(data() / "backups");
  ASSERT_EQ(kept.size(), 2u);  // the source's read, and the target's before the write
  EXPECT_EQ(ReadFile(data() / "backups" / *kept.rbegin()), ReadFile(path("kopia.ncf")));
}

}  // namespace
}  // namespace kx5::cliprog
