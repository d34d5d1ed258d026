#include <gtest/gtest.h>

#include <vector>

#include "sim/PacedLine.h"
#include "support/VirtualLoop.h"

namespace kx5::sim {
namespace {

using namespace std::chrono_literals;

struct Send {
  Millis at;
  int count;
};

TEST(PacedLine, EveryByteWaitsForItsTimeOnTheWire) {
  struct Case {
    const char* name;
    std::vector<Send> sends;
  };
  const Case cases[] = {
      {"a status reply", {{0ms, 17}}},
      {"bytes handed in while the line is busy queue behind", {{0ms, 5}, {3ms, 5}}},
      {"an idle line starts at once", {{0ms, 2}, {50ms, 3}}},
      {"a reply in pieces", {{20ms, 6}, {25ms, 6}, {30ms, 5}}},
  };
  const Nanos byte = ByteTime(kLineBaud);
  for (const Case& c : cases) {
    test::VirtualLoop loop;
    std::vector<std::pair<Millis, std::uint8_t>> delivered;
    PacedLine line(loop, byte, [&](const Bytes& bytes) {
      for (auto b : bytes) delivered.emplace_back(loop.now(), b);
    });
    // What a 4800-baud line allows: each byte follows the previous one or the moment it was handed in.
    std::vector<Nanos> due;
    Nanos free{0};
    std::uint8_t value = 0;
    for (const Send& s : c.sends) {
      loop.post(s.at, [&line, &value, count = s.count] {
        Bytes bytes;
        for (int i = 0; i < count; ++i) bytes.push_back(value++);
        line.send(bytes);
      });
      free = std::max(free, Nanos(s.at));
      for (int i = 0; i < s.count; ++i) due.push_back(free += byte);
    }
    loop.runFor(1s);
    ASSERT_EQ(delivered.size(), due.size()) << c.name;
    for (std::size_t i = 0; i < due.size(); ++i) {
      EXPECT_EQ(delivered[i].second, i) << c.name;
      EXPECT_GE(Nanos(delivered[i].first), due[i]) << c.name << ", byte " << i;
      EXPECT_LT(Nanos(delivered[i].first), due[i] + 1ms) << c.name << ", byte " << i;
    }
    EXPECT_TRUE(line.idle()) << c.name;
  }
}

TEST(PacedLine, SeventeenBytesTakeAtLeastThirtyFiveMilliseconds) {
  test::VirtualLoop loop;
  Millis last{0};
  PacedLine line(loop, ByteTime(kLineBaud), [&](const Bytes&) { last = loop.now(); });
  line.send(Bytes(17, 0));
  loop.runFor(1s);
  EXPECT_GE(last, 36ms);  // 17 x 10 bits / 4800 baud = 35.4 ms, on a millisecond clock
}

// Waits rounded up to whole milliseconds made every byte up to a millisecond late.
TEST(PacedLine, AFinePostWaitsExactlyUntilTheNextByteIsThrough) {
  test::VirtualLoop loop;
  std::vector<Nanos> waits;
  std::vector<std::function<void()>> due;
  Nanos clock{0};
  PacedLine line(
      loop, ByteTime(kLineBaud), [](const Bytes&) {}, [&] { return clock; },
      [&](Nanos delay, std::function<void()> callback) {
        waits.push_back(delay);
        due.push_back(std::move(callback));
      });
  line.send(Bytes(3, 0));
  ASSERT_EQ(waits, std::vector<Nanos>{ByteTime(kLineBaud)});
  clock = Nanos(1'500'000);  // woken early: waits for the rest only
  due.back()();
  ASSERT_EQ(waits.size(), 2u);
  EXPECT_EQ(waits.back(), ByteTime(kLineBaud) - Nanos(1'500'000));
  clock = ByteTime(kLineBaud) * 2;  // two bytes through: the third is waited for to the nanosecond
  due.back()();
  EXPECT_EQ(waits.back(), ByteTime(kLineBaud));
}

TEST(PacedLine, WithoutPacingBytesPassAtOnce) {
  test::VirtualLoop loop;
  Bytes got;
  PacedLine line(loop, Nanos::zero(), [&](const Bytes& b) { got.insert(got.end(), b.begin(), b.end()); });
  line.send(Bytes{1, 2, 3});
  EXPECT_EQ(got, (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace kx5::sim
