#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "WallClock.h"
#include "link/Commands.h"
#include "link/Frame.h"
#include "qt/QtEventLoop.h"
#include "qt/QtSerialPort.h"
#include "sim/SimulatedPort.h"
#include "simapp/SimClient.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// What --simulate uses (the device inside the program, on the loop's timers) against the way
// other programs meet the simulator (kx5-sim on a pseudo-terminal, through QSerialPort at
// 4800 baud): the same frames, and each exchange as long.
struct Exchange {
  const char* what;
  std::uint8_t code;
  Bytes data;
};
const Exchange kExchanges[] = {
    {"login", cmd::kLogin, toBytes("9137")},
    {"status", cmd::kStatus, toBytes("G")},
    {"read the first telephone", 8, {}},
};
// The fastest of the rounds is the line's own time: a round that the machine delayed does not count.
constexpr int kRounds = 10;

struct LineRun {
  std::vector<Bytes> replies;             // every reply, in order
  std::map<std::string, Micros> fastest;  // the shortest exchange of each kind: the line's own time
};

LineRun Exchanges(QtEventLoop& loop, SerialPort& port, const std::string& name) {
  LineRun run;
  Bytes inbox;
  Clock::time_point whole;
  const auto complete = [&] { return inbox.size() >= 4 && inbox.size() >= inbox[2] + 4u; };
  port.onReceive = [&](const Bytes& bytes) {
    inbox.insert(inbox.end(), bytes.begin(), bytes.end());
    if (complete()) whole = Clock::now();
  };
  port.setBaudRate(4800);
  port.open(name);
  for (int round = 0; round < kRounds; ++round) {
    for (const Exchange& e : kExchanges) {
      inbox.clear();
      const Clock::time_point start = Clock::now();
      port.write(BuildFrame(e.code, e.data));
      const Millis end = loop.now() + test::kHappensWithin;
      while (!complete() && loop.now() < end) {
        loop.post(50ms, [] {});
        loop.waitForEvents();
      }
      EXPECT_TRUE(complete()) << name << ": " << e.what;
      if (!complete()) return run;
      run.replies.push_back(inbox);
      const auto took = std::chrono::duration_cast<Micros>(whole - start);
      auto [it, first] = run.fastest.emplace(e.what, took);
      if (!first) it->second = std::min(it->second, took);
      // Nothing else runs on the line between two exchanges.
      loop.post(30ms, [] {});
      loop.waitForEvents();
    }
  }
  port.close();
  port.onReceive = nullptr;
  return run;
}

TEST(SimulatedLineTest, TheInProcessPortMatchesKx5SimOnAPseudoTerminal) {
  QtEventLoop loop;
  sim::SimulatedPort inProcess(loop, nullptr);
  const LineRun simulated = Exchanges(loop, inProcess, sim::SimulatedPort::kPortName);

  simapp::SimProcess program(KX5_SIM_PROGRAM, {"--until-stdin-closes"});
  const std::string path = program.firstLine(test::kHappensWithin);
  ASSERT_FALSE(path.empty()) << program.errorOutput();
  QtSerialPort serial;
  const LineRun pty = Exchanges(loop, serial, path);

  EXPECT_EQ(simulated.replies, pty.replies);
  ASSERT_EQ(simulated.fastest.size(), std::size(kExchanges));
  ASSERT_EQ(pty.fastest.size(), std::size(kExchanges));
  for (std::size_t i = 0; i < std::size(kExchanges); ++i) {
    const Exchange& e = kExchanges[i];
    const std::size_t bytesOnLine = BuildFrame(e.code, e.data).size() + simulated.replies.at(i).size();
    const Micros a = simulated.fastest.at(e.what);
    const Micros b = pty.fastest.at(e.what);
    // What this must tell apart: a line that paces too little (one way only, or not at all)
    // falls below the floor checked next; one that paces too much (a frame paced twice, the
    // device's 20 ms counted twice) is at least 20 ms slower than the other path. So the two
    // may differ by less than 20 ms: 15 ms leaves 5 ms to the nearest fault and 15 ms for what
    // Qt's whole-millisecond timers, the pseudo-terminal's hand-over and a loaded machine add
    // to the fastest of the rounds. The exact timing is test_sim's, on virtual time.
    EXPECT_LE(std::chrono::abs(a - b), 15ms)
        << e.what << ": in-process " << a.count() << " us, pty " << b.count() << " us";
    // Neither is faster than the line: the request's and the reply's bytes and the device's 20 ms.
    const auto floor = std::chrono::duration_cast<Micros>(sim::ByteTime(sim::kLineBaud) * bytesOnLine) + 20ms;
    // The in-process line reads the loop's clock, which counts whole milliseconds.
    EXPECT_GE(a, floor - 2ms) << e.what;
    EXPECT_GE(b, floor) << e.what;
  }
  EXPECT_EQ(program.stop(0), 0);
}

}  // namespace
}  // namespace kx5
