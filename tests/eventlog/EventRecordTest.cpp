// The event record's codec: every field both ways, short and long replies.
#include <gtest/gtest.h>

#include "eventlog/EventRecord.h"

namespace kx5 {
namespace {

TEST(EventRecordTest, EveryFieldBothWays) {
  // In the second case byte 1 is 0x4B: the high half is type 4 and the low half month 11. The
  // reading comes low byte first, so 0x25, 0x01 is 0x0125, or 293.
  const struct {
    Bytes bytes;
    EventRecord record;
  } cases[] = {
      {Bytes(8, 0), EventRecord{}},
      {{0x12, 0x4B, 0x0F, 0x09, 0x05, 0x07, 0x25, 0x01},
       {.year = 18, .month = 11, .type = 4, .day = 15, .hour = 9, .minute = 5, .second = 7, .reading = 293}},
      // Out-of-range date and time fields are kept as they came.
      {{0xFF, 0xF0, 0xC8, 0x0A, 0x3B, 0x63, 0xFF, 0xFF},
       {.year = 255,
        .month = 0,
        .type = 15,
        .day = 200,
        .hour = 10,
        .minute = 59,
        .second = 99,
        .reading = 65535}},
      {{0x00, 0x0F, 0x01, 0x02, 0x03, 0x04, 0x00, 0x80},
       {.year = 0, .month = 15, .type = 0, .day = 1, .hour = 2, .minute = 3, .second = 4, .reading = 0x8000}},
  };
  // Checking both directions on the same pair shows that nothing is lost, even for month 0 or day
  // 200.
  for (const auto& c : cases) {
    SCOPED_TRACE(toHex(c.bytes));
    EXPECT_EQ(DecodeEventRecord(c.bytes), c.record);
    EXPECT_EQ(EncodeEventRecord(c.record), c.bytes);
  }
}

TEST(EventRecordTest, AShortReplyIsNoRecordAndBytesAfterTheEighthAreNotRead) {
  const Bytes full{0x18, 0x71, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00};
  // Tries each length from 0 to 7; even one missing byte must give nullopt and not a partly filled
  // record.
  for (std::size_t n = 0; n < full.size(); ++n)
    EXPECT_EQ(DecodeEventRecord(Bytes(full.begin(), full.begin() + static_cast<long>(n))), std::nullopt) << n;
  Bytes longer = full;
  longer.push_back(0x99);
  EXPECT_EQ(DecodeEventRecord(longer), DecodeEventRecord(full));
}

}  // namespace
}  // namespace kx5
