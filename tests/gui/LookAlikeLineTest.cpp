// The window on the Qt serial port against kx5-sim at 4800 baud, with records
// whose bytes read as whole frames: the notification matrix 6E 14 00 82 6E 00 ...
// and the options .. 6E 04 01 05 78 6E ... Arriving at line pace, they must be
// read as sent, and written back and verified.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "RecordingHost.h"
#include "WallClock.h"
#include "app/TMain.h"
#include "platform/PortEnumerator.h"
#include "platform/Settings.h"
#include "qt/QtEventLoop.h"
#include "qt/QtSerialPort.h"
#include "simapp/SimClient.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

// In decimal, hex 6E is 110 and 78 is 120, the numbers the test later expects in the window's
// fields. A 6E inside a record must therefore arrive as plain data.
const char kLookAlikeState[] =
    "param 48 6E 14 00 82 6E 00 11 00 08 80 01 00 00 40 02 00\n"
    "param 50 00 6E 04 01 05 78 6E 00 18 00 01 02 03\n";

// A file that cannot be opened reads as an empty string, so a caller has to make sure by other
// means that something was saved.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the lines that start with "param " and drops the rest of the state. As a set, the result
// ignores the order in which the lines were saved. An empty state gives an empty set, and two of
// those compare equal.
std::set<std::string> ParamLines(const std::string& state) {
  std::set<std::string> lines;
  std::istringstream in(state);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("param ", 0) == 0) lines.insert(line);
  return lines;
}

struct OnePort : PortEnumerator {
  explicit OnePort(std::string portPath) : path(std::move(portPath)) {}
  std::optional<std::vector<PortInfo>> Enumerate() override {
    return std::vector<PortInfo>{{path, "kx5-sim"}};
  }
  std::string path;
};

// Keeps the window's backups in the test's folder.
struct Host : test::RecordingHost {
  std::string data;
  std::string dataFolder() override { return data; }
};

// The empty event posted on each pass wakes waitForEvents after about 20 ms, so both the condition
// and the deadline are looked at again even on a silent line. The condition is tested once more at
// the end, so one met just at the limit still counts; it may run many times and must bear
// repeating.
bool RunUntil(QtEventLoop& loop, const std::function<bool()>& done, Millis limit) {
  const Millis end = loop.now() + limit;
  while (!done() && loop.now() < end) {
    loop.post(20ms, [] {});
    loop.waitForEvents();
  }
  return done();
}

class LookAlikeLine : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kx5-lookalike-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(dir_);
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // simulator reads it.
    std::ofstream(dir_ / "device.state") << kLookAlikeState;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // What kx5-sim holds of the state file when nothing is sent to it.
  std::set<std::string> Untouched() {
    // The baseline goes through the simulator's own loading and saving, so the final comparison
    // sets one saved file against another and not against the hand-written text.
    simapp::SimProcess sim(
        KX5_SIM_PROGRAM, {"--no-pacing", "--until-stdin-closes", "--state", (dir_ / "device.state").string(),
                          "--save-state", (dir_ / "untouched.state").string()});
    // EXPECT and not ASSERT: gtest's fatal checks return without a value, which a function
    // returning a set does not allow.
    EXPECT_FALSE(sim.firstLine(test::kHappensWithin).empty());
    EXPECT_EQ(sim.stop(0), 0);
    return ParamLines(ReadFile(dir_ / "untouched.state"));
  }

  std::filesystem::path dir_;
};

TEST_F(LookAlikeLine, RecordsHoldingFramesAreReadExactlyAndTheirWriteVerifies) {
  const auto untouched = Untouched();
  // Shows that the simulator took the look-alike record over byte for byte. Without this, two
  // saves that both lacked it would match at the end.
  ASSERT_EQ(untouched.count("param 50 00 6E 04 01 05 78 6E 00 18 00 01 02 03"), 1u);

  // A second process starts from the same state file, this time without --no-pacing. Its first
  // output line is the path of the port to open.
  simapp::SimProcess sim(KX5_SIM_PROGRAM,
                         {"--until-stdin-closes", "--state", (dir_ / "device.state").string(), "--save-state",
                          (dir_ / "after.state").string()});
  const std::string path = sim.firstLine(test::kHappensWithin);
  ASSERT_FALSE(path.empty());
  QtEventLoop loop;
  QtSerialPort port;
  Host host;
  host.data = (dir_ / "data").string();
  DefaultSettings settings;
  OnePort ports(path);
  {
    // The inner block destroys the window before the simulator is stopped and while the services
    // handed to it still exist.
    TMain main(WindowServices{loop, port, host, settings, ports});
    // The login is checked with no wait after the click, but the read button may become enabled
    // later and is waited for.
    main.Button_polacz.Click();
    ASSERT_TRUE(main.LoggedIn()) << testing::PrintToString(host.messages);
    ASSERT_TRUE(RunUntil(
        loop, [&] { return main.Icon_get.enabled(); }, test::kHappensWithin));

    // Clears what the login recorded, so that a failure found below belongs to the read.
    main.ClearOutcomes();
    main.Icon_get.Click();
    EXPECT_EQ(main.Outcomes().FirstFailure(), std::nullopt) << testing::PrintToString(host.messages);
    EXPECT_EQ(main.config.Edit_LimitSMS.text(), "110");
    EXPECT_EQ(main.config.outputs[3].time.text(), "110");
    EXPECT_EQ(main.config.outputs[2].time.text(), "120");

    main.ClearOutcomes();
    main.Icon_put.Click();  // written back and read back to verify
    EXPECT_EQ(main.Outcomes().FirstFailure(), std::nullopt) << testing::PrintToString(host.messages);
    EXPECT_EQ(main.Outcomes().Last(), Outcome::Done);
    main.Button_rozlacz.Click();
  }
  // The simulator has to end, and end well, before the state it was told to save is read.
  ASSERT_EQ(sim.stop(0), 0);
  EXPECT_EQ(ParamLines(ReadFile(dir_ / "after.state")), untouched)
      << "the device holds what the window read from it, written back";
}

}  // namespace
}  // namespace kx5
