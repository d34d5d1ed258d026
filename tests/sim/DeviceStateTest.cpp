/*
 * Checks how a device state survives being written as text, parsed back, applied to a simulated
 * device and captured from it again. One well-filled state serves as the yardstick for the round
 * trip and also shows that a failed parse changes nothing. The other cases feed hand-written text
 * to the parser and look at the stored bytes, or at the line number and reason in the error.
 */
#include <gtest/gtest.h>

#include "sim/DeviceState.h"
#include "sim/Kx5Device.h"
#include "support/VirtualLoop.h"

namespace kx5::sim {
namespace {

// Builds a fresh state on each call, so a test can hand one copy to the parser and compare it with
// another afterwards. The values are ones a text form easily loses: an empty value, zero bytes and
// bytes above 0x7F.
DeviceState FullState() {
  DeviceState s;
  s.password = toBytes("4321");
  s.version = ':';
  // The lengths here are those the parser insists on: 13 bytes for a status, 8 for each log record
  // and 6 for the clock.
  s.status = Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xFF};
  s.parameters[4] = toBytes("1111");
  s.parameters[8] = {};                    // an empty text
  s.parameters[48] = Bytes(16, 0);         // zero bytes are data
  s.parameters[84] = toBytes("\xB3\xB9");  // Windows-1250 letters
  s.logRecords = {Bytes{1, 2, 3, 4, 5, 6, 7, 8}, Bytes(8, 0xAA)};
  s.clock = Bytes{26, 12, 15, 10, 30, 0};
  return s;
}

TEST(DeviceState, FileAndDeviceRoundTripKeepEveryItem) {
  const DeviceState original = FullState();
  DeviceState parsed;
  std::string error;
  ASSERT_TRUE(ParseDeviceState(FormatDeviceState(original), parsed, error)) << error;
  EXPECT_EQ(parsed, original);

  test::VirtualLoop loop;
  Kx5Device device(loop, [](const Bytes&) {});
  ApplyDeviceState(parsed, device);
  EXPECT_EQ(device.password, "4321");
  EXPECT_FALSE(device.liveStatus);  // a record from the file stays as it is
  // Not const, because operator[] in the loop needs a map it may insert into; a code the capture
  // lacks would read as an empty value instead of throwing.
  DeviceState captured = CaptureDeviceState(device);
  for (const auto& [code, value] : original.parameters)
    EXPECT_EQ(captured.parameters[code], value) << int(code);
  // This must follow the loop, which has already compared the file's parameters one by one; the
  // whole-state comparison then covers the remaining items.
  captured.parameters = original.parameters;  // the others keep the device's factory values
  EXPECT_EQ(captured, original);
}

TEST(DeviceState, AcceptsCommentsBlanksJoinedBytesAndCrLf) {
  const std::string text =
      "# prepared by hand\r\n"
      "\r\n"
      "  password\t39313337  \r\n"
      "param 6 2B 34 38 36 30 31 30 30 30 30 30 00\r\n"
      "param 10\r\n";
  DeviceState s;
  std::string error;
  ASSERT_TRUE(ParseDeviceState(text, s, error)) << error;
  // Hex digits without blanks are taken in pairs: 39 31 33 37 gives "9137".
  EXPECT_EQ(s.password, toBytes("9137"));
  // The explicit length of 12 keeps the closing zero byte, which a plain C string would drop.
  EXPECT_EQ(s.parameters.at(6), toBytes(std::string("+4860100000\0", 12)));
  EXPECT_EQ(s.parameters.at(10), Bytes{});
  EXPECT_FALSE(s.status.has_value());
}

TEST(DeviceState, MissingItemsKeepTheDefaultsButTheLogIsTheFiles) {
  test::VirtualLoop loop;
  Kx5Device device(loop, [](const Bytes&) {});
  // A record is put in beforehand so that the empty log at the end can only come from applying a
  // state that names no log.
  device.logRecords = {Bytes(8, 1)};
  DeviceState s;
  s.parameters[4] = toBytes("0000");
  ApplyDeviceState(s, device);
  EXPECT_EQ(device.password, "9137");
  EXPECT_TRUE(device.liveStatus);
  EXPECT_EQ(device.parameters.at(4), toBytes("0000"));
  EXPECT_TRUE(device.logRecords.empty());
}

TEST(DeviceState, BadLinesAreRejectedWithTheirNumberAndLeaveTheStateAlone) {
  struct Case {
    const char* text;
    int line;
    const char* reason;
  };
  const Case cases[] = {
      {"password 31\nfrobnicate 00\n", 2, "unknown item"},
      {"\x01\xFF 31\n", 1, "unknown item \"??\""},  // a binary file is not echoed back raw
      {"password 39 3\n", 1, "truncated hex"},
      {"password 393\n", 1, "truncated hex"},
      {"password zz\n", 1, "not hexadecimal"},
      {"version\n", 1, "exactly 1"},
      {"version 30 31\n", 1, "exactly 1"},
      {"# c\nstatus 00 00 00 00 00 00 00 00 00 00 00 00\n", 2, "exactly 13"},
      {"log 01 02 03 04 05 06 07\n", 1, "exactly 8"},
      {"clock 1A 0C 0F 0A 1E\n", 1, "exactly 6"},
      {"param 5 31\n", 1, "even number 4 to 84"},
      {"param 86 31\n", 1, "even number 4 to 84"},
      {"param 2 31\n", 1, "even number 4 to 84"},
      {"param x4 31\n", 1, "even number 4 to 84"},
      {"param\n", 1, "even number 4 to 84"},
      {"param 4 31\nparam 4 32\n", 2, "given twice"},
      {"version 30\n\nversion 31\n", 3, "given twice"},
  };
  for (const Case& c : cases) {
    DeviceState s = FullState();
    std::string error;
    EXPECT_FALSE(ParseDeviceState(c.text, s, error)) << c.text;
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    EXPECT_EQ(s, FullState()) << c.text;
  }
}

TEST(DeviceState, ValuesLongerThanAFrameCanCarryAreRejected) {
  std::string text = "param 16";
  // One byte more than the limit of 252.
  for (int i = 0; i < 253; ++i) text += " 41";
  DeviceState s;
  std::string error;
  EXPECT_FALSE(ParseDeviceState(text, s, error));
  EXPECT_NE(error.find("0 to 252 bytes, not 253"), std::string::npos) << error;
}

TEST(DeviceState, AMissingFileIsNamedInTheMessage) {
  DeviceState s;
  std::string error;
  EXPECT_FALSE(LoadDeviceState("/nonexistent/kx5.state", s, error));
  EXPECT_NE(error.find("/nonexistent/kx5.state"), std::string::npos) << error;
}

}  // namespace
}  // namespace kx5::sim
