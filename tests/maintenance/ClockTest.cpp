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

// Pressed while the clock waits for its reply: the clock again starts nothing, the
// others are refused and said so at once; none of them goes out later.
TEST_F(MaintenanceTest, PressesDuringTheClockExchangeStartNothingThenOrLater) {
  b.device.replyDelay = 2s;
  b.loop.post(500ms, [&] {
    main().ButtonZegar.Click();
    main().ButtonRestart.Click();
    main().ButtonResetlimit.Click();
  });
  main().ButtonZegar.Click();
  b.loop.runFor(10s);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kSetClock).size(), 1u);
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Ustawiono zegar w KX-5"});
  EXPECT_TRUE(b.sendTimes(cmd::kRestart).empty());
  EXPECT_TRUE(b.sendTimes(cmd::kResetCounters).empty());
  EXPECT_EQ(b.host.beeps.size(), 2u) << "one for each refused press";
  EXPECT_EQ(main().PasekStanu.text(), "Polecenie nie zostało wykonane: trwa inna wymiana z KX-5");
  EXPECT_TRUE(main().LoggedIn());
}

TEST_F(MaintenanceTest, RestartAndResetSendTheirFrames) {
  main().ButtonRestart.Click();
  main().ButtonResetlimit.Click();
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kRestart),
            std::vector<Bytes>{(Bytes{0x4E, 0xFF, 0x01, 0x42, 0x90})});
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kResetCounters),
            std::vector<Bytes>{(Bytes{0x4E, 0xFE, 0x01, 0x47, 0x94})});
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
