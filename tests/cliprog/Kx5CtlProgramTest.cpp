// The kx5ctl program against the kx5-sim program, over a real pseudo-terminal. The same
// cases run kx5ctl.exe under wine when KX5CTL_EMULATOR names wine (the Windows build's
// ctest), with each simulator's terminal mapped as a COM port of the wine prefix.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// The program under test: the Linux kx5ctl of this build, or the Windows one under wine.
struct Target {
  std::string emulator;  // wine, or empty
  std::string program = KX5CTL_PROGRAM;
  std::filesystem::path prefix;  // the wine prefix

  static const Target& get() {
    static const Target target = [] {
      Target t;
      if (const char* e = std::getenv("KX5CTL_EMULATOR"); e && *e) t.emulator = e;
      if (const char* p = std::getenv("KX5CTL_PROGRAM"); p && *p) t.program = p;
      if (const char* w = std::getenv("WINEPREFIX"); w && *w) t.prefix = w;
      return t;
    }();
    return target;
  }
  bool wine() const { return !emulator.empty(); }
  // A file of the test as the program names it: under wine on the drive Z:, which is "/".
  std::string file(const std::string& path) const {
    return wine() && path.starts_with('/') ? "Z:" + path : path;
  }
  // The user's folders of the prefix (wine sets APPDATA and LOCALAPPDATA itself, whatever
  // the environment says): cleared before each case, which run one after another.
  std::filesystem::path windowsUser() const {
    const passwd* user = getpwuid(getuid());
    return prefix / "drive_c" / "users" / (user ? user->pw_name : "root");
  }
};

#define SKIP_UNDER_WINE(why) \
  if (Target::get().wine()) GTEST_SKIP() << why

// A COM port of the wine prefix, a link to `device` in its dosdevices folder; the first free
// number from 10 on, taken by making the link, so that parallel runs never share one.
class ComLink {
 public:
  explicit ComLink(const std::string& device = {}) {
    const auto folder = Target::get().prefix / "dosdevices";
    for (int n = 10; n < 256 && name_.empty(); ++n) {
      const auto link = folder / ("com" + std::to_string(n));
      std::error_code ec;
      // Without a device yet, a link that leads nowhere holds the name: a port not there.
      std::filesystem::create_symlink(device.empty() ? "/nonexistent" : device, link, ec);
      if (ec) continue;
      link_ = link;
      name_ = "COM" + std::to_string(n);
    }
    if (name_.empty()) throw std::runtime_error("no free COM port in " + folder.string());
  }
  ~ComLink() {
    std::error_code ignored;
    std::filesystem::remove(link_, ignored);
  }
  // Points the port at the device now: an adapter plugged in.
  void plug(const std::string& device) {
    const auto fresh = link_.string() + ".new";
    std::filesystem::create_symlink(device, fresh);
    std::filesystem::rename(fresh, link_);
  }
  const std::string& name() const { return name_; }

 private:
  std::filesystem::path link_;
  std::string name_;
};

// kx5-sim with its terminal; it ends (and saves its state, if asked) when stopped.
class Simulator {
 public:
  explicit Simulator(std::vector<std::string> args, bool paced = false) {
    if (!paced) args.push_back("--no-pacing");
    args.push_back("--until-stdin-closes");
    process_ = std::make_unique<simapp::SimProcess>(KX5_SIM_PROGRAM, args);
    pty_ = process_->firstLine(kSimStart);
    if (pty_.empty()) throw std::runtime_error("kx5-sim gave no terminal");
    if (Target::get().wine()) com_ = std::make_unique<ComLink>(pty_);
  }
  // The port as kx5ctl takes it: the terminal's path, or under wine its COM port.
  const std::string& port() const { return com_ ? com_->name() : pty_; }
  const std::string& pty() const { return pty_; }
  int stop() { return process_->stop(0); }
  // Ends the simulator at once: its terminal goes, as a pulled-out adapter.
  int kill() { return process_->stop(SIGKILL); }

 private:
  std::unique_ptr<simapp::SimProcess> process_;
  std::string pty_;
  std::unique_ptr<ComLink> com_;
};

// A port name that leads nowhere.
std::string NoSuchPort(const std::string& path) { return Target::get().wine() ? "COM255" : path; }

class Kx5CtlProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx5ctl-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    if (Target::get().wine()) {
      std::error_code ignored;
      for (const char* folder : {"Local", "Roaming"})
        std::filesystem::remove_all(Target::get().windowsUser() / "AppData" / folder / "KX-5", ignored);
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The program's data folder: under XDG_DATA_HOME, or the prefix's %LOCALAPPDATA%.
  std::filesystem::path data() const {
    if (Target::get().wine())
      return Target::get().windowsUser() / "AppData" / "Local" / "KX-5" / "KX-5 Konfig";
    return dir_ / "data" / "KX-5" / "KX-5 Konfig";
  }
  // A file or folder of the test as the program's messages name it.
  std::string shown(const std::filesystem::path& file) const {
    if (!Target::get().wine()) return file.string();
    const auto drive = Target::get().prefix / "drive_c";
    const std::string text = file.string();
    std::string windows =
        text.starts_with(drive.string()) ? "C:" + text.substr(drive.string().size()) : "Z:" + text;
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
  }

  // kx5ctl with its settings and data (the backups) kept in this test's folder, away from the user's.
  ChildResult Ctl(const std::vector<std::string>& args, std::chrono::seconds limit = kCtlLimit,
                  long long fileSizeLimit = -1) {
    const Target& target = Target::get();
    std::vector<std::string> all;
    if (target.wine()) all.push_back(target.program);
    for (const auto& a : args) all.push_back(target.file(a));
    auto result = RunChild(target.wine() ? target.emulator : target.program, all, limit,
                           {"XDG_CONFIG_HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "data").string(),
                            "HOME=" + dir_.string()},
                           fileSizeLimit);
    EXPECT_FALSE(result.timedOut) << "kx5ctl " << args.back() << " hung";
    if (target.wine()) {
      // Windows' text mode ends each line with CR LF.
      for (std::string* text : {&result.out, &result.err}) {
        for (std::size_t at; (at = text->find("\r\n")) != std::string::npos;) text->erase(at, 1);
      }
    }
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

// The window's settings file, as Qt's QSettings writes it, gives kx5ctl the password the
// window keeps; without it the shipped default is refused by a device set otherwise.
TEST_F(Kx5CtlProgram, TheWindowsSettingsFileGivesThePassword) {
  WriteFile(path("device.state"), "password 34333231\n");
  const auto settings = Target::get().wine()
                            ? Target::get().windowsUser() / "AppData" / "Roaming" / "KX-5" / "KX-5 Konfig.ini"
                            : dir_ / "KX-5" / "KX-5 Konfig.ini";
  const std::string written =
      "[General]\nAccessPassword=4321\n\n[Folders]\nConfiguration=\"/home/\xC5\x82, x\"\n";
  for (const bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "stored" : "none");
    if (stored) {
      std::filesystem::create_directories(settings.parent_path());
      WriteFile(settings, written);
    }
    Simulator sim({"--state", path("device.state")});
    const auto result = Ctl({"--port", sim.port(), "status"});
    EXPECT_EQ(result.exitCode, stored ? 0 : 5) << result.err;
  }
  EXPECT_EQ(ReadFile(settings), written) << "kx5ctl only reads the window's settings";
}

// The Windows program's file against the Linux program's, read from one device: the same bytes.
TEST_F(Kx5CtlProgram, ReadConfigWritesTheBytesOfTheLinuxProgram) {
  if (!Target::get().wine()) GTEST_SKIP() << "compares kx5ctl.exe under wine with the Linux kx5ctl";
  WriteFile(path("source.state"),
            "param 8 2B3438363030313131323232\n"
            "param 16 57B3616D616E6965\n"
            "param 48 01 02 04 08 10 20 40 80 FF 00 11 22 33 44 55 66\n"
            "param 70 8C 96 02 1E\n");
  Simulator sim({"--state", path("source.state")}, /*paced=*/true);
  const auto windows = Ctl({"--port", sim.port(), "read-config", path("windows.ncf")});
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  const auto linux =
      RunChild(KX5CTL_PROGRAM, {"--port", sim.pty(), "read-config", path("linux.ncf")}, kCtlLimit,
               {"XDG_CONFIG_HOME=" + dir_.string(), "XDG_DATA_HOME=" + (dir_ / "data").string()});
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  const std::string file = ReadFile(path("linux.ncf"));
  ASSERT_NE(file.find("\xB3"
                      "amanie"),
            std::string::npos)
      << "the device's own text in Windows-1250";
  EXPECT_EQ(ReadFile(path("windows.ncf")), file);
}

// A record as the text file shows it: 2018-11-15 09:MM:SS, a temperature record of +21,5.
std::string RecordLine(int i) {
  char line[80];
  std::snprintf(line, sizeof line, " 2018-11-15  09:%02d:%02d       Zapis cykliczny temperatury   +21,5\r\n",
                i / 60, i % 60);
  return line;
}
std::string RecordState(int count) {
  std::string state;
  for (int i = 0; i < count; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "log 12 4B 0F 09 %02X %02X 25 01\n", i / 60, i % 60);
    state += line;
  }
  return state;
}

// The records in one burst (back to back on a line unpaced: thousands of bytes for one read)
// and in pieces with pauses between them (each reply in three, 5 ms apart, at line speed):
// every record comes down, in order, and the log is whole.
TEST_F(Kx5CtlProgram, TheLogComesDownWholeInBurstsAndThroughStalls) {
  const struct {
    const char* what;
    std::vector<std::string> simArgs;
    bool paced;
    int records;
  } cases[] = {
      {"burst", {"--record-gap", "0"}, false, 600},
      {"stalls", {"--split", "3"}, true, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path("device.state"), RecordState(c.records));
    std::vector<std::string> args{"--state", path("device.state")};
    args.insert(args.end(), c.simArgs.begin(), c.simArgs.end());
    Simulator sim(args, c.paced);
    const auto result = Ctl({"--port", sim.port(), "log", "--out", path("log.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string text = DecodeCp1250(toBytes(ReadFile(path("log.txt"))));
    EXPECT_NE(text.find(" " + std::to_string(c.records) + " zdarzeń w pamięci\r\n"), std::string::npos)
        << text;
    std::string records;
    for (int i = 0; i < c.records; ++i) records += RecordLine(i);
    const auto first = text.find(RecordLine(0));
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_EQ(text.substr(first), records + " Koniec historii\r\n");
  }
}

// The adapter pulled out in the middle of the log: kx5ctl ends at once, as for a port that
// cannot be opened, naming the port, with the system's own words for why last.
TEST_F(Kx5CtlProgram, APortThatVanishesMidReadEndsWithTheSystemsWords) {
  WriteFile(path("device.state"), RecordState(400));
  auto sim = std::make_unique<Simulator>(std::vector<std::string>{"--state", path("device.state")}, true);
  const std::string port = sim->port();
  std::thread pull([&] {
    std::this_thread::sleep_for(4s);
    sim->kill();
  });
  const auto started = std::chrono::steady_clock::now();
  const auto result = Ctl({"--port", port, "log", "--out", path("log.txt")});
  pull.join();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << "the loss was not seen at once";
  EXPECT_EQ(result.exitCode, 4) << result.err;
  EXPECT_NE(result.err.find("Port COM niedostępny\nUtracono połączenie z portem " + port + ".\n"),
            std::string::npos)
      << result.err;
  // A pseudo-terminal whose other end closed: on Linux its device has gone with it, under
  // wine the read's pipe broke. Never the EAGAIN of a line that is only empty.
  const std::string words = Target::get().wine() ? "Broken pipe." : "No such device";
  EXPECT_NE(result.err.find("\n\nKomunikat systemu: " + words + "\n"), std::string::npos) << result.err;
}

// A firmware update over the line at 4800 baud: blocks the device leaves unacknowledged are
// sent again twice; a third silence ends the update.
TEST_F(Kx5CtlProgram, FirmwareGoesDownBlockByBlock) {
  Bytes firmware = toBytes("nfr");
  for (int i = 0; i < 300; ++i) firmware.push_back(static_cast<std::uint8_t>(i * 7));
  firmware.push_back(XorCheck(firmware));
  WriteFile(path("fw.nfr"), std::string(firmware.begin(), firmware.end()));
  const struct {
    const char* withheld;
    int exitCode;
  } cases[] = {{"0", 0}, {"2", 0}, {"3", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("acknowledgements withheld: ") + c.withheld);
    Simulator sim({"--withhold-acks", c.withheld}, /*paced=*/true);
    const auto result = Ctl({"--port", sim.port(), "firmware", path("fw.nfr")});
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_NE(result.err.find("NIE WYŁĄCZAJ KX-5"), std::string::npos) << result.err;
  }
}

// A FIFO without a writer used to block the read for ever.
TEST_F(Kx5CtlProgram, FoldersAndFifosAreRefusedAtOnce) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(path("folder"));
  // Windows has no FIFO of its own; wine would show a Linux one as a device.
  std::vector<std::string> files{path("folder")};
  if (!Target::get().wine()) files.push_back(path("fifo"));
  Simulator sim({});  // the firmware window opens the port before the file is chosen
  for (const char* command : {"show-config", "write-config", "firmware"}) {
    for (const std::string& file : files) {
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
  SKIP_UNDER_WINE("a POSIX file-size limit (RLIMIT_FSIZE, SIGXFSZ); Windows has none");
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
  SKIP_UNDER_WINE("kx5-sim alone, no kx5ctl");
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
    std::vector<std::string> all{"--port", NoSuchPort(path("no-such-port"))};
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
    std::string port = NoSuchPort(path("no-such-port"));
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
  // A link to the terminal made later: a device file, or under wine a COM port's link.
  std::string late = path("ttyKX5");
  std::unique_ptr<ComLink> com;
  if (Target::get().wine()) {
    com = std::make_unique<ComLink>();
    late = com->name();
  }
  std::thread plug([&] {
    std::this_thread::sleep_for(2s);
    if (com)
      com->plug(sim.pty());
    else
      std::filesystem::create_symlink(sim.pty(), late);
  });
  const auto result = Ctl({"--port", late, "--wait-port", "30", "status"});
  plug.join();
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Modem GSM:"), std::string::npos) << result.out;

  const auto never = Ctl({"--port", NoSuchPort(path("no-such-port")), "--wait-port", "1", "status"});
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
TEST_F(Kx5CtlProgram, ABackupsFolderThatCannotBeMadeIsNamedOverTheLine) {
  std::filesystem::create_directories(data());
  WriteFile(data() / "backups", "a file where the folder goes");
  {
    Simulator source({});
    ASSERT_EQ(Ctl({"--port", source.port(), "read-config", path("a.ncf")}).exitCode, 1);
  }
  ASSERT_TRUE(std::filesystem::exists(path("a.ncf")));
  // Every command's case runs in virtual time (Kx5CtlTest); over the line, the one that
  // reads, keeps and writes: the backups folder named as the real program finds it.
  std::vector<std::vector<std::string>> cases = {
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
                              shown(data() / "backups") + ": "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("NIE WYŁĄCZAJ KX-5"), std::string::npos) << "the update started";
    EXPECT_EQ(result.err.find("Zapis sprawdzony"), std::string::npos);
  }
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
