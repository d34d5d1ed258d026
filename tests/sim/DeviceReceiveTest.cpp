// The simulated device's receive side hunts command frames as the program hunts
// replies: a command still arriving is never given up for bytes inside it, and a
// false start goes when its checksum fails or the line falls quiet.
#include <gtest/gtest.h>

#include <vector>

#include "link/Commands.h"
#include "link/Frame.h"
#include "link/LineQuiet.h"
#include "sim/Kx5Device.h"
#include "support/VirtualLoop.h"

namespace kx5::sim {
namespace {

using namespace std::chrono_literals;

struct Sent {
  Millis at;
  Bytes bytes;
};

struct DeviceReceive : ::testing::Test {
  test::VirtualLoop loop;
  std::vector<Sent> sent;
  Kx5Device device{loop, [this](const Bytes& b) { sent.push_back({loop.now(), b}); }};
};

TEST_F(DeviceReceive, AStrayStartBeforeACommandIsGivenUpOnceTheLineIsQuiet) {
  // The stray "N" reads the command's "N" as a code and 253 as a length.
  Bytes bytes = {kCommandStart};
  const Bytes poll = BuildFrame(cmd::kStatus, toBytes("G"));
  bytes.insert(bytes.end(), poll.begin(), poll.end());
  device.receive(bytes);
  loop.runFor(1s);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].bytes[1], cmd::kStatus);
  EXPECT_EQ(sent[0].at, LineQuiet::kQuietTime + device.replyDelay);
}

TEST_F(DeviceReceive, ACommandWhoseDataHoldsAFrameArrivingByteByByteIsTakenWhole) {
  // A matrix whose bytes read as the command "N", 2, 1, "W", checksum: a logout.
  const Bytes logout = BuildFrame(cmd::kLogout, toBytes("W"));
  Bytes matrix(logout.begin(), logout.end());
  matrix.resize(16, 0x11);
  const Bytes write = BuildFrame(49, matrix);
  device.loggedIn = true;
  for (const auto byte : write) {
    device.receive({byte});
    loop.runFor(2ms);
  }
  loop.runFor(1s);
  ASSERT_EQ(device.received().size(), 1u);
  EXPECT_EQ(device.received()[0].code, 49);
  EXPECT_EQ(device.parameters.at(48), matrix);
  EXPECT_TRUE(device.loggedIn);
}

}  // namespace
}  // namespace kx5::sim
