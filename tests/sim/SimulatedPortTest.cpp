/*
 * Runs a serial port that offers a built-in simulated device under one name and passes other names
 * on to the system's port. The fixture records what arrives, and when, on a virtual clock, so the
 * timing bounds are exact and no test really waits. The tests cover the duration of whole
 * exchanges, the switch between the two ports, and what becomes of a reply when the port is closed
 * or unplugged.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/Commands.h"
#include "link/Frame.h"
#include "sim/SimulatedPort.h"
#include "support/VirtualLoop.h"
#include "support/VirtualSerialPort.h"

namespace kx5::sim {
namespace {

using namespace std::chrono_literals;

struct Arrival {
  Millis at;
  Bytes bytes;
};

struct SimulatedPortTest : ::testing::Test {
  // Declared first because the ports are built on it; members are destroyed in reverse order, so
  // it also outlives them.
  test::VirtualLoop loop;
  test::VirtualSerialPort system{loop};  // the system's port beside the simulator
  SimulatedPort port{loop, &system};
  std::vector<Arrival> arrivals;
  std::vector<std::string> failures;
  SimulatedPortTest() {
    port.onReceive = [this](const Bytes& b) { arrivals.push_back({loop.now(), b}); };
    port.onFailure = [this](const std::string& m) { failures.push_back(m); };
  }
  // Joins the pieces in order of arrival, since a reply comes in several parts.
  Bytes Received() const {
    Bytes all;
    for (const Arrival& a : arrivals) all.insert(all.end(), a.bytes.begin(), a.bytes.end());
    return all;
  }
};

// The whole exchange takes what the 4800-baud line and the device's reply delay take: the
// request's bytes, the delay, the reply's bytes, each byte 10 bits (2.083 ms).
TEST_F(SimulatedPortTest, AnExchangeTakesTheLinesTimeBothWays) {
  struct Case {
    const char* what;
    std::uint8_t code;
    Bytes data;
  } cases[] = {
      {"login", cmd::kLogin, toBytes("9137")},
      {"status", cmd::kStatus, toBytes("G")},
      {"first telephone", 8, {}},
  };
  port.open(SimulatedPort::kPortName);
  ASSERT_TRUE(port.isOpen());
  for (const Case& c : cases) {
    arrivals.clear();
    // Without this, the wait below would end at once on the previous case's command, and front()
    // would give that command's time.
    port.device().clearReceived();
    const Bytes request = BuildFrame(c.code, c.data);
    const Millis start = loop.now();
    port.write(request);
    ASSERT_TRUE(loop.runUntil([&] { return !port.device().received().empty(); }, 1s)) << c.what;
    const Millis heard = port.device().received().front().at - start;
    // Rounded up because the virtual clock counts whole milliseconds: the 5 bytes of a status poll
    // take 10.4 ms, so they are heard at 11 ms at the earliest.
    const auto requestTime = std::chrono::ceil<Millis>(ByteTime(kLineBaud) * request.size());
    EXPECT_GE(heard, requestTime) << c.what;
    EXPECT_LE(heard, requestTime + 1ms) << c.what;

    loop.runFor(1s);
    ASSERT_FALSE(arrivals.empty()) << c.what;
    const Bytes reply = Received();
    ASSERT_GE(reply.size(), 4u) << c.what;
    EXPECT_EQ(reply[0], kReplyStart) << c.what;
    EXPECT_EQ(reply[1], c.code) << c.what;
    const Millis whole = arrivals.back().at - start;
    // Both directions are added before rounding, so only one rounding enters the bound. For the
    // status poll that is 5 + 17 bytes, 45.8 ms, hence 46 ms plus the reply delay.
    const auto floor = std::chrono::ceil<Millis>(ByteTime(kLineBaud) * (request.size() + reply.size())) +
                       port.device().replyDelay;
    EXPECT_GE(whole, floor) << c.what;
    EXPECT_LE(whole, floor + 2ms) << c.what;
    EXPECT_GT(arrivals.size(), 1u) << c.what << ": the reply trickles in as on the cable";
  }
}

TEST_F(SimulatedPortTest, OtherNamesAreTheSystemsPorts) {
  port.open("COM1");
  EXPECT_TRUE(port.isOpen());
  EXPECT_FALSE(port.simulatorOpen());
  EXPECT_EQ(system.openedName(), "COM1");
  port.write(BuildFrame(cmd::kStatus, toBytes("G")));
  ASSERT_EQ(system.sent().size(), 1u);
  loop.runFor(1s);
  EXPECT_TRUE(port.device().received().empty());

  port.open(SimulatedPort::kPortName);
  EXPECT_FALSE(system.isOpen()) << "opening the simulator closes the other port";
  EXPECT_TRUE(port.simulatorOpen());

  // A failed open leaves nothing open, not even the simulator that was open before it.
  EXPECT_THROW(port.open("COM9"), SerialPortError);
  EXPECT_FALSE(port.isOpen());
  // With no system port behind it, a name other than the simulator's has nowhere to go and throws.
  SimulatedPort alone(loop, nullptr);
  EXPECT_THROW(alone.open("COM1"), SerialPortError);
}

TEST_F(SimulatedPortTest, AClosedPortDropsTheReplyAndAnUnpluggedOneFails) {
  port.open(SimulatedPort::kPortName);
  port.write(BuildFrame(cmd::kStatus, toBytes("G")));
  loop.runFor(25ms);  // the device has it, its reply is on the way
  port.close();
  loop.runFor(1s);
  EXPECT_TRUE(arrivals.empty());
  EXPECT_EQ(port.device().statusPolls, 1);

  port.open(SimulatedPort::kPortName);
  port.unplug();
  EXPECT_FALSE(port.isOpen());
  // The port counts as closed at once, but the loop is given time to run before the failure
  // reports are counted; exactly one is expected.
  loop.runFor(10ms);
  EXPECT_EQ(failures.size(), 1u);
  // Unplugging outlasts the closing: the name cannot simply be opened again.
  EXPECT_THROW(port.open(SimulatedPort::kPortName), SerialPortError);
}

}  // namespace
}  // namespace kx5::sim
