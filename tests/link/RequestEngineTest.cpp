/*
 * Drives the request engine on a virtual clock with a simulated device, so timeouts of many
 * seconds are checked to the millisecond. A 100 ms timer ticks the engine; a test sends a frame
 * and waits for its reply type, and the engine resends, succeeds or gives up while the loop runs
 * inside the wait. The outcome is read from the port's record of sent frames, the host's messages
 * and beeps, and the owner's counters. Whatever must happen during a wait is posted to the loop
 * beforehand, because the wait holds up the test body.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/Commands.h"
#include "link/DeviceLink.h"
#include "link/Frame.h"
#include "support/SimulatedKx5.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::Bench;

// Stands in for the program around the link: the engine reads the two flags from it, and its calls
// back are counted or listed for the tests to compare.
struct TestOwner : LinkOwner {
  explicit TestOwner(SerialPort& line) : port(line) {}
  bool LoggedIn() const override { return loggedIn; }
  bool StatusPollEnabled() const override { return pollEnabled; }
  // Really closes the port, so a test can tell a failure that drops the connection from one that
  // merely logs out.
  void Disconnect() override {
    ++disconnects;
    port.close();
  }
  // Clears both flags the status poll depends on, so no poll follows a logout until a test sets
  // them again.
  void ShowLoggedOut() override {
    ++loggedOut;
    loggedIn = pollEnabled = false;
  }
  void CommandRefused(const std::string& name) override { refused.push_back(name); }
  SerialPort& port;
  std::vector<std::string> refused;
  bool loggedIn = false, pollEnabled = false;
  int disconnects = 0, loggedOut = 0;
};

// The order of the members matters: owner refers to the port inside bench, link to both, and the
// timer's callback to link. Destruction runs backwards, so the timer goes before the link it
// calls.
class RequestEngineTest : public ::testing::Test {
 protected:
  // Enabling the timer before virtual time has moved puts the ticks at 100, 200, 300 ms and so on,
  // which the exact send times below rely on.
  RequestEngineTest() {
    bench.port.open("COM1");
    timer->setEnabled(true);
  }
  RequestEngine& engine() { return link.engine(); }
  // Picks frames by their second byte, the command code, and gives the virtual milliseconds at
  // which they were written.
  std::vector<long long> sendTimes(std::uint8_t code) const {
    std::vector<long long> out;
    for (const auto& s : bench.port.sent())
      if (s.bytes[1] == code) out.push_back(s.at.count());
    return out;
  }

  Bench bench;
  TestOwner owner{bench.port};
  DeviceLink link{bench.loop, bench.port, bench.host, owner};
  std::unique_ptr<Timer> timer = bench.loop.createTimer(100ms, [this] { link.engine().TimerTimer(); });
};

// Three transmissions of ten ticks: sent at 0, 1000 and 2000 ms, given up at 3000. The message may
// come up to one tick later, hence the bound of 3100.
TEST_F(RequestEngineTest, UnansweredLoginIsSentThreeTimesThenFailsAtThreeSeconds) {
  bench.device.faults.silent = true;
  engine().SendFrame(cmd::kLogin, toBytes("9137"));
  EXPECT_FALSE(engine().WaitForReply(kShortTimeout, cmd::kLogin));
  EXPECT_EQ(sendTimes(cmd::kLogin), (std::vector<long long>{0, 1000, 2000}));
  ASSERT_EQ(bench.host.messages.size(), 1u);
  EXPECT_EQ(bench.host.messages[0].text, "Brak odpowiedzi z KX-5");
  EXPECT_EQ(bench.host.messages[0].icon, MsgIcon::Error);
  EXPECT_GE(bench.host.messages[0].at, 3000ms);
  EXPECT_LT(bench.host.messages[0].at, 3100ms);
  EXPECT_EQ(bench.host.beeps.size(), 1u);
  EXPECT_EQ(owner.disconnects, 1);
  EXPECT_EQ(owner.loggedOut, 1);
  EXPECT_FALSE(bench.port.isOpen());
}

// With the first two frames ignored, the one sent at 2000 ms is answered, and the two resends
// leave no message, beep or logout behind.
TEST_F(RequestEngineTest, AnswerToTheThirdTransmissionSucceedsSilently) {
  bench.device.faults.ignoreFirst[cmd::kLogin] = 2;
  engine().SendFrame(cmd::kLogin, toBytes("9137"));
  EXPECT_TRUE(engine().WaitForReply(kShortTimeout, cmd::kLogin));
  EXPECT_EQ(sendTimes(cmd::kLogin), (std::vector<long long>{0, 1000, 2000}));
  EXPECT_EQ(engine().ReplyData(), (Bytes{'T', '0'}));
  EXPECT_TRUE(bench.host.messages.empty());
  EXPECT_TRUE(bench.host.beeps.empty());
  EXPECT_EQ(owner.loggedOut, 0);
}

// The third frame is compared with a freshly built one, so a fault shared by the first two would
// show as well.
TEST_F(RequestEngineTest, EveryResendWritesExactlyTheSameFrame) {
  bench.device.faults.ignoreFirst[cmd::kLogin] = 2;
  engine().SendFrame(cmd::kLogin, toBytes("1234"));
  engine().WaitForReply(kShortTimeout, cmd::kLogin);
  const auto frames = bench.port.sentFramesWithCode(cmd::kLogin);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[1], frames[0]);
  EXPECT_EQ(frames[2], BuildFrame(cmd::kLogin, toBytes("1234")));
}

// The reply and the tenth tick fall on the same virtual moment. One frame sent, not two, shows
// that the reply is preferred to the resend.
TEST_F(RequestEngineTest, ReplyRecordedInThePassWhereTheCounterRunsOutWins) {
  bench.device.replyDelay = 1000ms;  // arrives with the tenth tick
  engine().SendFrame(cmd::kLogin, toBytes("9137"));
  EXPECT_TRUE(engine().WaitForReply(kShortTimeout, cmd::kLogin));
  EXPECT_EQ(sendTimes(cmd::kLogin).size(), 1u);
  EXPECT_TRUE(bench.host.messages.empty());
}

// The device answers the login with type 7, so the wait runs out as if there had been no answer.
TEST_F(RequestEngineTest, ReplyOfAnotherTypeDoesNotEndTheWait) {
  bench.device.Register(cmd::kLogin, [this](const Bytes&) { bench.device.Reply(7, toBytes("T0")); });
  engine().SendFrame(cmd::kLogin, toBytes("9137"));
  EXPECT_FALSE(engine().WaitForReply(kShortTimeout, cmd::kLogin));
  EXPECT_EQ(bench.host.texts(), std::vector<std::string>{"Brak odpowiedzi z KX-5"});
}

// No handler is registered with the dispatcher for type 7; the wait must still end on the reply
// itself.
TEST_F(RequestEngineTest, TypeWithoutHandlerEndsItsOwnWait) {
  bench.device.Register(7, [this](const Bytes&) { bench.device.Reply(7, {}); });
  EXPECT_TRUE(engine().SendAndWait(7, toBytes("x"), kShortTimeout));
}

// The clock is virtual, so the whole wait can be compared exactly. Unlike the login failure, this
// one leaves the port open.
TEST_F(RequestEngineTest, UnansweredParameter80FailsQuietlyButLogsOut) {
  bench.device.faults.silent = true;
  const auto start = bench.loop.now();
  engine().SendFrame(80, toBytes("T"));
  EXPECT_FALSE(engine().WaitForReply(kLongTimeout, 80));
  EXPECT_EQ(bench.loop.now() - start, 33000ms);
  EXPECT_TRUE(bench.host.messages.empty());
  EXPECT_TRUE(bench.host.beeps.empty());
  EXPECT_EQ(owner.disconnects, 0);
  EXPECT_EQ(owner.loggedOut, 1);
  EXPECT_TRUE(bench.port.isOpen());
}

// Stopping at 5050 ms, between two ticks, takes in the poll at 5000. The frame is start 4E, type
// FD (253), length 1, data 47 and the low byte of their sum: 4E + FD + 01 + 47 = 193 hex, so 93.
TEST_F(RequestEngineTest, StatusPollRunsTenTicksAfterThePreviousExchange) {
  owner.loggedIn = owner.pollEnabled = true;
  bench.loop.runFor(5050ms);
  EXPECT_EQ(sendTimes(cmd::kStatus), (std::vector<long long>{1000, 2000, 3000, 4000, 5000}));
  EXPECT_EQ(bench.port.sentFramesWithCode(cmd::kStatus)[0], (Bytes{0x4E, 0xFD, 0x01, 0x47, 0x93}));
}

// Sets one flag at a time, each for five seconds, long enough for several polls if one flag were
// sufficient.
TEST_F(RequestEngineTest, NoStatusPollWithoutLoginOrWithTheDisplayOff) {
  owner.loggedIn = true;
  bench.loop.runFor(5s);
  owner.loggedIn = false;
  owner.pollEnabled = true;
  bench.loop.runFor(5s);
  EXPECT_TRUE(sendTimes(cmd::kStatus).empty());
}

// The reply takes 5000 ms, far beyond the 1000 ms after which an idle engine would poll.
TEST_F(RequestEngineTest, StatusPollNeverStartsInsideAnExchange) {
  owner.loggedIn = owner.pollEnabled = true;
  bench.device.Register(17, [this](const Bytes&) { bench.device.Reply(17, {}); });
  bench.device.replyDelay = 5000ms;
  EXPECT_TRUE(engine().SendAndWait(17, toBytes("Alarm"), kTextWriteTimeout));
  EXPECT_TRUE(sendTimes(cmd::kStatus).empty());
}

// A command pressed while another runs would otherwise fire long after the press,
// unannounced: it is refused at once, and the running one keeps its frame.
TEST_F(RequestEngineTest, UserCommandPressedDuringAnotherIsRefusedAndNeverRunsLater) {
  // Ignoring the first frame stretches the write past 1000 ms, so the presses at 300 and 900 ms
  // both land inside it.
  bench.device.faults.ignoreFirst[5] = 1;
  bench.device.Register(5, [this](const Bytes&) { bench.device.Reply(5, {}); });
  std::vector<std::string> ran;
  std::vector<bool> started;
  for (const auto& [at, name] : {std::pair{300ms, "restart"}, std::pair{900ms, "clock"}})
    bench.loop.post(at, [&, name = std::string(name)] {
      started.push_back(engine().RunCommand(name, [&, name] {
        ran.push_back(name);
        engine().SendFrame(cmd::kRestart, toBytes("B"));
      }));
    });
  bool result = false;
  engine().RunCommand("write", [&] { result = engine().SendAndWait(5, toBytes("123"), kShortTimeout); });
  // Ten more seconds give a command that was wrongly kept the chance to run and be noticed.
  bench.loop.runFor(10s);
  EXPECT_TRUE(result);
  EXPECT_EQ(sendTimes(5), (std::vector<long long>{0, 1000}));
  EXPECT_EQ(started, (std::vector<bool>{false, false}));
  EXPECT_EQ(owner.refused, (std::vector<std::string>{"restart", "clock"}));
  EXPECT_TRUE(ran.empty()) << ran.front();
  EXPECT_TRUE(sendTimes(cmd::kRestart).empty());
  EXPECT_TRUE(bench.host.messages.empty());
}

// Behind the status poll (no user asked for it; it ends within its second) or a bare
// wait, one command waits for it to end; a second one meanwhile is refused.
TEST_F(RequestEngineTest, OneCommandWaitsForThePollAndRunsWhenItEnds) {
  owner.loggedIn = owner.pollEnabled = true;
  bench.device.replyDelay = 300ms;
  std::vector<std::string> ran;
  // The inner lambda copies the name, because a held-back command runs after press has returned.
  const auto press = [&](const char* name) { engine().RunCommand(name, [&, name] { ran.push_back(name); }); };
  bench.loop.post(1100ms, [&] {  // inside the first poll, sent at 1000 ms
    ASSERT_TRUE(engine().CommandRunning(RequestEngine::kStatusCommand));
    press("restart");
    press("clock");
    EXPECT_TRUE(ran.empty());
  });
  // The poll's reply is due at 1300 ms; stopping at 1400 lets the held-back command run but comes
  // before the next poll.
  bench.loop.runFor(1400ms);
  EXPECT_EQ(ran, std::vector<std::string>{"restart"});
  EXPECT_EQ(owner.refused, std::vector<std::string>{"clock"});
}

// Whether the failure closes the port (any type) or only logs out (parameter 80),
// the link the held-back command was pressed for is gone.
TEST_F(RequestEngineTest, ACommandHeldBackBehindAFailingExchangeIsDropped) {
  for (const std::uint8_t awaited : {std::uint8_t{5}, RequestEngine::kSilentType}) {
    SCOPED_TRACE(static_cast<int>(awaited));
    // The round for type 5 ends with the port closed, so it is opened again for the next one.
    bench.port.open("COM1");
    bench.device.faults.silent = true;
    std::vector<std::string> ran;
    bench.loop.post(500ms, [&] { engine().RunCommand("clock", [&] { ran.push_back("clock"); }); });
    EXPECT_FALSE(engine().SendAndWait(awaited, toBytes("1"), kShortTimeout));
    bench.loop.runFor(5s);
    EXPECT_TRUE(ran.empty()) << ran.front();
    // The engine is not stuck: a command pressed afterwards runs at once.
    engine().RunCommand("clock", [&] { ran.push_back("later"); });
    // Both commands are called "clock" but record different words, so "later" alone proves the
    // dropped one did not come back.
    EXPECT_EQ(ran, std::vector<std::string>{"later"});
  }
}

// A reply handler may start an exchange (a click handled while the reply is
// dispatched does): its reply must reach it although the dispatch still runs.
TEST_F(RequestEngineTest, AWaitStartedInsideAReplyHandlerReceivesItsReply) {
  bench.device.Register(7, [this](const Bytes&) { bench.device.Reply(7, toBytes("inner")); });
  // Empty means the handler did not run at all, false that its wait failed.
  std::optional<bool> inner;
  Bytes innerData;
  link.dispatcher().Register(42, [&](const Bytes&) {
    inner = engine().SendAndWait(7, toBytes("x"), kShortTimeout);
    innerData = engine().ReplyData();
  });
  bench.device.Reply(42, {});
  // Four seconds outlast the three transmissions of a failing inner wait, so it has ended either
  // way when the checks run.
  bench.loop.runFor(4s);
  ASSERT_TRUE(inner.has_value());
  EXPECT_TRUE(*inner);
  EXPECT_EQ(innerData, toBytes("inner"));
  EXPECT_EQ(sendTimes(7).size(), 1u) << "answered the first time";
  EXPECT_TRUE(bench.host.messages.empty());
}

// The reply delay of 300 ms keeps the first run waiting when the second press comes at 100 ms.
TEST_F(RequestEngineTest, SameCommandPressedAgainWhileRunningStartsNothing) {
  int runs = 0;
  bench.device.Register(cmd::kSetClock, [this](const Bytes&) { bench.device.Reply(cmd::kSetClock, {}); });
  bench.device.replyDelay = 300ms;
  auto clock = [&] {
    ++runs;
    engine().SendFrame(cmd::kSetClock, Bytes(6, 1));
    engine().WaitForReply(kLongTimeout, cmd::kSetClock);
  };
  bench.loop.post(100ms, [&] { engine().RunCommand("clock", clock); });
  engine().RunCommand("clock", clock);
  EXPECT_EQ(runs, 1);
}

// The inner exchange begins at 500 ms, while the outer one is unanswered. The outer resend must
// still come at 1000 ms, so the inner one may neither restart its count nor replace its frame.
// SendAndWait is called directly, without RunCommand, so it is not refused.
TEST_F(RequestEngineTest, ExchangeStartedInsideAWaitDoesNotSpoilTheOuterOne) {
  bench.device.faults.ignoreFirst[5] = 1;
  bench.device.Register(5, [this](const Bytes&) { bench.device.Reply(5, {}); });
  bench.device.Register(7, [this](const Bytes&) { bench.device.Reply(7, {}); });
  bool inner = false;
  bench.loop.post(500ms, [&] { inner = engine().SendAndWait(7, toBytes("x"), kShortTimeout); });
  EXPECT_TRUE(engine().SendAndWait(5, toBytes("123"), kShortTimeout));
  EXPECT_TRUE(inner);
  EXPECT_EQ(sendTimes(5), (std::vector<long long>{0, 1000}));
  EXPECT_EQ(sendTimes(7).size(), 1u);
  EXPECT_TRUE(bench.host.messages.empty());
}

// The limit of 60 leaves room for about as many other events as ticks, while a wait that kept
// looking at the line would go far beyond it.
TEST_F(RequestEngineTest, WaitingSleepsUntilTheNextEventInsteadOfSpinning) {
  bench.device.faults.silent = true;
  engine().SendFrame(cmd::kLogin, toBytes("9137"));
  engine().WaitForReply(kShortTimeout, cmd::kLogin);
  // Three seconds of waiting: thirty ticks and a handful of line events.
  EXPECT_LT(bench.loop.handledEvents(), 60u);
}

// The event posted beforehand must be seen before the handler for 253 is called. Type 42 has no
// handler and leaves no trace.
TEST(ReplyDispatcher, HandlesPendingEventsThenRoutesByType) {
  test::VirtualLoop loop;
  ReplyDispatcher dispatcher(loop);
  std::vector<std::string> seen;
  loop.post(0ms, [&] { seen.push_back("pending event"); });
  dispatcher.Register(253, [&](const Bytes& data) { seen.push_back("253:" + toString(data)); });
  dispatcher.DispatchReply(253, toBytes("ab"));
  dispatcher.DispatchReply(42, toBytes("ignored"));
  EXPECT_EQ(seen, (std::vector<std::string>{"pending event", "253:ab"}));
}

}  // namespace
}  // namespace kx5
