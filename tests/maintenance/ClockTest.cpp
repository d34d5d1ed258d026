/*
 * Checks how the main window sets the clock of the device: first the six payload bytes on their
 * own, then whole button presses against a simulated device. The fixture starts the bench and logs
 * in, so a test only alters the host clock or the device's behaviour, clicks, and reads back
 * frames, messages and window state. Click returns when the exchange is over, so whatever should
 * happen during it has to be posted to the loop beforehand.
 */
#include <gtest/gtest.h>

#include "link/Commands.h"
#include "link/Frame.h"
#include "maintenance/Clock.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

TEST(BuildClockPayload, PlainBytesWithTheYearInItsCentury) {
  // The year goes out modulo 100, so 2099 gives 0x63 and 2100 gives 0x00. Milliseconds are dropped
  // without rounding: 59 s and 999 ms stays 0x3B.
  const struct {
    LocalDateTime at;
    Bytes payload;
  } cases[] = {
      {{2024, 3, 5, 14, 7, 9, 0}, {0x18, 0x03, 0x05, 0x0E, 0x07, 0x09}},
      {{2099, 12, 31, 23, 59, 59, 999}, {0x63, 0x0C, 0x1F, 0x17, 0x3B, 0x3B}},
      {{2100, 1, 1, 0, 0, 0, 0}, {0x00, 0x01, 0x01, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildClockPayload(c.at), c.payload) << c.at.year;
}

struct MaintenanceTest : ::testing::Test {
  MaintenanceTest() {
    b.start();
    EXPECT_TRUE(b.login());
  }
  TMain& main() { return *b.main; }
  MainBench b;
};

TEST_F(MaintenanceTest, ClockIsSetFromOneReadingAndTheStatusDisplayComesBack) {
  b.host.clock = {2024, 3, 5, 14, 7, 9, 900};
  b.host.clockReadings = 0;
  main().ButtonZegar.Click();
  // The last byte is the low byte of the sum of those before it: 0x4E + 0x5E + 0x06 + 0x3E for the
  // payload = 0xF0.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kSetClock),
            (std::vector<Bytes>{{0x4E, 0x5E, 0x06, 0x18, 0x03, 0x05, 0x0E, 0x07, 0x09, 0xF0}}));
  EXPECT_EQ(b.host.clockReadings, 1) << "date and time of the same instant";
  EXPECT_EQ(b.device.clock, (Bytes{0x18, 0x03, 0x05, 0x0E, 0x07, 0x09}));
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Ustawiono zegar w KX-5"});
  EXPECT_TRUE(main().StatusPollEnabled());
}

TEST_F(MaintenanceTest, PressesDuringTheClockExchangeWaitOrStartNothing) {
  b.device.replyDelay = 2s;
  // Pressed by the user while the clock waits for its reply.
  b.loop.post(500ms, [&] {
    main().ButtonZegar.Click();
    main().ButtonRestart.Click();
    main().ButtonResetlimit.Click();
  });
  const auto start = b.loop.now();
  main().ButtonZegar.Click();
  b.loop.runFor(100ms);
  // The second clock press is dropped, while restart and reset are kept and sent after the reply.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kSetClock).size(), 1u);
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Ustawiono zegar w KX-5"});
  const auto replyAt = (start + 2s).count();
  const auto restart = b.sendTimes(cmd::kRestart), reset = b.sendTimes(cmd::kResetCounters);
  ASSERT_EQ(restart.size(), 1u);
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_GE(restart[0], replyAt) << "held back until the wait ended";
  EXPECT_GE(reset[0], replyAt);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kRestart)[0], (Bytes{0x4E, 0xFF, 0x01, 0x42, 0x90}));
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kResetCounters)[0], (Bytes{0x4E, 0xFE, 0x01, 0x47, 0x94}));
  EXPECT_TRUE(main().LoggedIn()) << "restart and reset change nothing in the window";
}

TEST_F(MaintenanceTest, UnansweredClockLeavesTheWindowLoggedOutWithTheDisplayOff) {
  b.device.faults.silent = true;
  main().ButtonZegar.Click();
  // One transmission and two resends.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kSetClock).size(), 3u);
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Brak odpowiedzi z KX-5"});
  EXPECT_FALSE(main().LoggedIn());
  EXPECT_FALSE(main().StatusPollEnabled());
  EXPECT_FALSE(main().log.ButtonPobierz.enabled());
}

}  // namespace
}  // namespace kx5
