/*
 * Pins the bytes BuildFrame produces: start byte, code, length, data, and a checksum that is the
 * low byte of the sum of everything before it.
 */
#include <gtest/gtest.h>

#include "link/Frame.h"

namespace kx5 {
namespace {

TEST(BuildFrame, StatusPollIsTheKnownFiveBytes) {
  // 0x4E + 0xFD + 0x01 + 0x47 = 0x193, which leaves 0x93.
  EXPECT_EQ(BuildFrame(253, toBytes("G")), (Bytes{0x4E, 0xFD, 0x01, 0x47, 0x93}));
}

TEST(BuildFrame, EmptyDataGivesFourBytesWithChecksumOverHeader) {
  EXPECT_EQ(BuildFrame(2, {}), (Bytes{0x4E, 0x02, 0x00, 0x50}));
}

TEST(BuildFrame, LengthByteIsTakenModulo256) {
  const Bytes data(256 + 3, 0x01);
  // 259 data bytes give length byte 3, but all 259 are still in the frame.
  const Bytes frame = BuildFrame(5, data);
  ASSERT_EQ(frame.size(), data.size() + 4);
  EXPECT_EQ(frame[2], 3);
  EXPECT_EQ(frame.back(), FrameChecksum(frame.data(), frame.size() - 1));
}

}  // namespace
}  // namespace kx5
