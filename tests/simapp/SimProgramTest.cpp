// kx5-sim as a child process, spoken to over its pseudo-terminal.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "link/Commands.h"
#include "link/Frame.h"
#include "sim/DeviceState.h"
#include "simapp/SimClient.h"

namespace kx5::simapp {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Generous limits for answers that are expected; a wait ends as soon as the answer is there, so
// they cost time only on failure.
constexpr Millis kStartTimeout = 5s;
constexpr Millis kReplyTimeout = 2s;
constexpr Millis kNoReply = 400ms;  // far beyond the reply delay and the line time of a login

const Bytes kLogin = BuildFrame(cmd::kLogin, toBytes("9137"));
const Bytes kStatusPoll = BuildFrame(cmd::kStatus, toBytes("G"));

// Builds the complete expected reply, checksum included, so that comparing whole frames checks the
// framing as well as the data.
Bytes Reply(std::uint8_t type, const Bytes& data) { return BuildFrameWithStart(kReplyStart, type, data); }

// Starts the program, takes the terminal's path from its first line of output and opens a client
// on it. An empty line throws, so a test body only runs with a terminal to talk to.
struct Simulator {
  explicit Simulator(std::vector<std::string> args)
      : process(KX5_SIM_PROGRAM, WithStdinStop(std::move(args))) {
    path = process.firstLine(kStartTimeout);
    if (path.empty()) throw std::runtime_error("kx5-sim gave no terminal");
    client = std::make_unique<SerialClient>(path);
  }
  // Static because it runs while the first member is still being initialised. The added option
  // ties the child's life to its standard input.
  static std::vector<std::string> WithStdinStop(std::vector<std::string> args) {
    args.push_back("--until-stdin-closes");
    return args;
  }
  // Sends one frame and waits for one in return; an empty optional means that none came in time,
  // which is how the tests recognise silence.
  std::optional<Bytes> ask(const Bytes& frame, Millis timeout = kReplyTimeout) {
    client->write(frame);
    return client->readFrame(timeout);
  }
  // Declared before the client, so on destruction the client goes first, while the process object
  // still exists.
  SimProcess process;
  std::string path;
  std::unique_ptr<SerialClient> client;
};

// The process id keeps test programs running at the same time from sharing a file.
std::filesystem::path TempFile(const std::string& name) {
  return std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()));
}

TEST(SimProgram, AnswersLoginAndStatusPollWithGoodFrames) {
  Simulator sim({});
  EXPECT_EQ(sim.ask(kLogin), Reply(cmd::kLogin, toBytes("T0")));
  const auto status = sim.ask(kStatusPoll);
  ASSERT_TRUE(status.has_value());
  // A start, a code, a length, 13 status bytes and a checksum make 17; the checksum is therefore
  // computed over the first 16.
  ASSERT_EQ(status->size(), 17u);
  EXPECT_EQ((*status)[1], cmd::kStatus);
  EXPECT_EQ(status->back(), FrameChecksum(status->data(), 16));
  EXPECT_EQ(sim.process.stop(0), 0);
}

TEST(SimProgram, PacingMakesAStatusReplyTakeItsTimeOnTheLine) {
  // With no reply delay, the time measured below must come from the line alone.
  Simulator sim({"--reply-delay", "0"});
  const auto start = SteadyClock::now();
  ASSERT_TRUE(sim.ask(kStatusPoll).has_value());
  // 5 command bytes and 17 reply bytes at 10 bits each over 4800 baud: 45.8 ms.
  EXPECT_GE(SteadyClock::now() - start, 45ms);
}

TEST(SimProgram, ScriptedFaultsShapeTheAnswersToRepeatedLogins) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::optional<Bytes>> answers;  // per transmission of the login frame
  };
  const Bytes accepted = Reply(cmd::kLogin, toBytes("T0"));
  // The login's code is 1, so "1:2" leaves two transmissions unanswered and lets the third
  // through. In the last case the noise bytes and the split must not show in the frame the client
  // reads.
  const Case cases[] = {
      {{"--ignore-first", "1:2"}, {std::nullopt, std::nullopt, accepted}},
      {{"--silent"}, {std::nullopt, std::nullopt}},
      {{"--silent-after", "1"}, {accepted, std::nullopt}},
      {{"--refuse-password"}, {Reply(cmd::kLogin, toBytes("N0"))}},
      {{"--noise", "FF 00", "--split", "3", "--no-pacing"}, {accepted}},
  };
  for (const Case& c : cases) {
    // A new process for each case, so that counts such as the ignored commands start afresh.
    Simulator sim(c.args);
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      // Where silence is expected the shorter timeout applies, since that wait always runs its
      // full length.
      EXPECT_EQ(sim.ask(kLogin, c.answers[i] ? kReplyTimeout : kNoReply), c.answers[i])
          << c.args[0] << ", transmission " << i + 1;
    }
  }
}

TEST(SimProgram, StartsFromAStateFileAndSavesWhatTheSessionLeft) {
  const auto in = TempFile("kx5-sim-in.state");
  const auto out = TempFile("kx5-sim-out.state");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program starts.
  std::ofstream(in) << "password 31 32 33 34\nversion 3A\nlog 01 02 03 04 05 06 07 08\n";
  {
    Simulator sim({"--state", in.string(), "--save-state", out.string(), "--no-pacing"});
    // The file's password replaces the usual 9137, which is now refused. The second byte of the
    // answer is the version, 3A or ":", where it was "0" without a file.
    EXPECT_EQ(sim.ask(kLogin), Reply(cmd::kLogin, toBytes("N:")));
    EXPECT_EQ(sim.ask(BuildFrame(cmd::kLogin, toBytes("1234"))), Reply(cmd::kLogin, toBytes("T:")));
    // The program has to end by itself with code 0 on the signal, and the saved file is read only
    // after that.
    EXPECT_EQ(sim.process.stop(SIGTERM), 0) << sim.process.errorOutput();
  }
  sim::DeviceState saved;
  std::string error;
  ASSERT_TRUE(sim::LoadDeviceState(out.string(), saved, error)) << error;
  EXPECT_EQ(saved.password, toBytes("1234"));
  EXPECT_EQ(saved.version, std::uint8_t{':'});
  EXPECT_EQ(saved.logRecords, (std::vector<Bytes>{Bytes{1, 2, 3, 4, 5, 6, 7, 8}}));
  std::filesystem::remove(in);
  std::filesystem::remove(out);
}

TEST(SimProgram, ABadStateFileEndsTheProgramWithCode3AndTheLine) {
  const auto in = TempFile("kx5-sim-bad.state");
  std::ofstream(in) << "password 31 32\nclock 1A 0C\n";
  SimProcess process(KX5_SIM_PROGRAM, {"--state", in.string()});
  EXPECT_EQ(process.firstLine(kStartTimeout), "");
  EXPECT_EQ(process.stop(0), 3);
  EXPECT_NE(process.errorOutput().find("line 2"), std::string::npos) << process.errorOutput();
  std::filesystem::remove(in);
}

}  // namespace
}  // namespace kx5::simapp
