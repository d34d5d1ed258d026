// The status record's codec: every field both ways, short and long replies.
#include <gtest/gtest.h>

#include "status/StatusRecord.h"

namespace kx5 {
namespace {

// Builds a record from plain ints. Values are placed by position, so the parameters and the braces
// below must keep the order of StatusRecord's fields.
StatusRecord Record(std::array<bool, 5> inputs, std::array<bool, 4> outputs, bool f, int events, int modem,
                    int signal, int sms, int voice, int supply, int battery, int temperature, int state,
                    bool supplyGood, bool batteryGood) {
  // Braced initialisation does not accept an int variable for a narrower integer field, so the
  // conversions are spelled out.
  const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  const auto word = [](int v) { return static_cast<std::uint16_t>(v); };
  return {inputs,        outputs,           f,
          byte(events),  byte(modem),       byte(signal),
          byte(sms),     byte(voice),       word(supply),
          word(battery), word(temperature), byte(state),
          supplyGood,    batteryGood};
}

// Byte 0 holds IN1 to IN5 in bits 0 to 4 and OUT1 to OUT3 in bits 5 to 7. Byte 1 holds the event
// count in its low six bits, OUT4 in bit 6 and F in bit 7, so 0xC5 is 5 events with both set.
// Readings come low byte first: 0x8C, 0x02 is 0x028C, or 652. In byte 12, bits 0 and 1 are the
// temperature state, bit 2 the good supply and bit 3 the good battery.
TEST(StatusRecordTest, EveryFieldBothWays) {
  const struct {
    const char* name;
    Bytes bytes;
    StatusRecord record;
  } cases[] = {
      {"zeros", Bytes(13, 0), StatusRecord{}},
      {"IN1, OUT1, OUT4, F, 5 events, connected, full signal",
       {0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E},
       Record({1, 0, 0, 0, 0}, {1, 0, 0, 1}, true, 5, 18, 31, 3, 4, 652, 265, 300, 2, true, true)},
      {"IN5, OUT3, OUT4 alone; each reading's bytes in their order",
       {0x90, 0x40, 100, 99, 0, 200, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0x01},
       Record({0, 0, 0, 0, 1}, {0, 0, 1, 1}, false, 0, 100, 99, 0, 200, 0x1234, 0x5678, 0x9ABC, 1, false,
              false)},
      {"IN2 to IN4, OUT2; battery good alone",
       {0x4E, 0x3F, 21, 22, 1, 0, 0xFF, 0x00, 0x00, 0xFF, 0x01, 0x00, 0x08},
       Record({0, 1, 1, 1, 0}, {0, 1, 0, 0}, false, 63, 21, 22, 1, 0, 0x00FF, 0xFF00, 1, 0, false, true)},
      {"every defined bit",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},
       Record({1, 1, 1, 1, 1}, {1, 1, 1, 1}, true, 63, 255, 255, 255, 255, 0xFFFF, 0xFFFF, 0xFFFF, 3, true,
              true)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StatusReply reply = DecodeStatus(c.bytes);
    EXPECT_TRUE(reply.whole());
    EXPECT_EQ(reply.length, StatusRecord::kSize);
    EXPECT_EQ(reply.record, c.record);
    // Encoding has to return the very same bytes, so the last row ends in 0x0F: the upper four
    // bits of byte 12 would not survive.
    EXPECT_EQ(EncodeStatus(c.record), c.bytes);
  }
}

TEST(StatusRecordTest, BytesTheRecordDoesNotDefineAreNotKept) {
  // Byte 12's high bits, and whatever follows the 13 bytes.
  const Bytes sent{0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0xF3, 0x55, 0x66};
  const StatusReply reply = DecodeStatus(sent);
  EXPECT_TRUE(reply.whole());
  EXPECT_EQ(reply.record.temperatureState, 3);
  EXPECT_FALSE(reply.record.supplyGood);
  // Fifteen bytes went in and thirteen come out, with 0xF3 reduced to 0x03.
  EXPECT_EQ(EncodeStatus(reply.record),
            (Bytes{0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x03}));
}

TEST(StatusRecordTest, AShortReplyCarriesOnlyItsWholeParts) {
  const Bytes full{0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E};
  const struct {
    std::size_t length;
    // At length 7, byte 6 has arrived but the supply reading also needs byte 7, so only 6 bytes
    // count.
    std::size_t wholeUpTo;  // the record's bytes that make whole parts; a reading cut in half is none
    StatusPart last, missing;
  } cases[] = {
      {1, 1, StatusPart::Ports, StatusPart::Events},
      {2, 2, StatusPart::Events, StatusPart::Modem},
      {6, 6, StatusPart::Voice, StatusPart::Supply},
      {7, 6, StatusPart::Voice, StatusPart::Supply},
      {9, 8, StatusPart::Supply, StatusPart::Battery},
      {11, 10, StatusPart::Battery, StatusPart::Temperature},
      {12, 12, StatusPart::Temperature, StatusPart::States},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const StatusReply reply = DecodeStatus(Bytes(full.begin(), full.begin() + static_cast<long>(c.length)));
    EXPECT_FALSE(reply.whole());
    // The length counts every byte received, including the lone half of a reading, so it can
    // exceed wholeUpTo.
    EXPECT_EQ(reply.length, c.length);
    EXPECT_TRUE(reply.carries(c.last));
    EXPECT_FALSE(reply.carries(c.missing));
    // The parts that came are the record's; the others read as zeros.
    Bytes expected = full;
    std::fill(expected.begin() + static_cast<long>(c.wholeUpTo), expected.end(), 0);
    // Encoding shows that a lone half was dropped: at length 9, byte 8 came as 0x09 but must read
    // back as 0.
    EXPECT_EQ(EncodeStatus(reply.record), expected);
  }
  const StatusReply none = DecodeStatus({});
  EXPECT_EQ(none.length, 0u);
  EXPECT_FALSE(none.carries(StatusPart::Ports));
  EXPECT_EQ(none.record, StatusRecord{});
}

}  // namespace
}  // namespace kx5
