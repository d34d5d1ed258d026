/*
 * Checks how the device's raw bytes become text, without a window or a link. Record replies are
 * decoded and then formatted into a coloured line, temperature readings become signed decimals,
 * and the download header becomes five lines and a gauge maximum. Each test is a table of inputs
 * and exact results, so a changed blank or colour fails too.
 */
#include <gtest/gtest.h>

#include "eventlog/LogFormat.h"

namespace kx5 {
namespace {

// A record reply's line as the download makes it: decoded, then formatted.
std::optional<TextLine> LineOf(const Bytes& reply) {
  // Either step can give nothing: decoding when the reply is too short, formatting when the event
  // kind has no line.
  const auto record = DecodeEventRecord(reply);
  return record ? FormatEventLine(*record) : std::nullopt;
}

TEST(FormatEventLine, RecordsGiveTheirLineAndColour) {
  // The first byte is the year after 2000; the second holds the event kind in its high half and
  // the month in its low half. So 12 4B 0F is 2018, kind 4, month 11, day 15. Hour, minute and
  // second follow, then the reading, low byte first: 25 01 is 293, shown as +21,5. Dates and times
  // are not range-checked, as month 15 and second 99 show.
  const struct {
    Bytes record;
    const char* line;  // null: no line
    Color color;
  } cases[] = {
      {{0x12, 0x4B, 0x0F, 0x09, 0x05, 0x07, 0x25, 0x01},
       " 2018-11-15  09:05:07       Zapis cykliczny temperatury   +21,5",
       clBlack},
      {{0x19, 0x72, 0x01, 0x17, 0x3B, 0x00, 0x00, 0x00}, " 2025-02-01  23:59:00  Brak 230V ", clRed},
      {{0x18, 0xD1, 0x1F, 0x00, 0x00, 0x00, 0xCB, 0x00},
       " 2024-01-31  00:00:00  Alarm!, Niska temperatura  -0,5",
       clBlue},
      {{0x18, 0xB1, 0x1F, 0x00, 0x00, 0x00, 0xD5, 0x02},
       " 2024-01-31  00:00:00  Alarm!, Wysoka temperatura 127,0",
       clRed},
      {{0x18, 0x31, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, clBlack},
      {{0x18, 0xE1, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, clBlack},
      {{0x18, 0xF1, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, clBlack},
      {{0x18, 0x01, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00}, nullptr, clBlack},
      {{0x00, 0x50, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, " 2000-00-01  00:00:00  Start urządzenia ", clBlack},
      {{0xFF, 0x6F, 0xC8, 0x0A, 0x3B, 0x63, 0x00, 0x00},
       " 2255-15-200  10:59:99  Zestawienie łącza GSM ",
       clBlack},
      {{0x18, 0x81, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00}, " 2024-01-01  01:02:03  Powrót 230V ", clGreen},
      {{0x18, 0x91, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00},
       " 2024-01-01  01:02:03  Bateria rozładowana ",
       clRed},
      {{0x18, 0xA1, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00},
       " 2024-01-01  01:02:03  Bateria naładowana ",
       clGreen},
      {{0x18, 0xC1, 0x01, 0x01, 0x02, 0x03, 0xCD, 0x00},
       " 2024-01-01  01:02:03  Powrót do normy temperatury  +0,0",
       clGreen},
      // Bytes after the eighth are not read; fewer than eight give no line.
      {{0x18, 0x71, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00, 0x99}, " 2024-01-01  01:02:03  Brak 230V ", clRed},
      {{0x18, 0x71, 0x01, 0x01, 0x02, 0x03, 0x00}, nullptr, clBlack},
      {{}, nullptr, clBlack},
  };
  for (const auto& c : cases) {
    const auto line = LineOf(c.record);
    SCOPED_TRACE(toHex(c.record));
    if (!c.line) {
      EXPECT_FALSE(line.has_value());
      continue;
    }
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text, c.line);
    EXPECT_EQ(line->color, c.color);
  }
}

TEST(FormatEventTemperature, ScaleSignAndTheBareHundredAndTwentySeven) {
  // The expected values fit reading * 2500 / 1024 - 500 in tenths, with the division rounded down:
  // 293 gives 715 - 500 = 215, so +21,5, and 203 gives 495 - 500 = -5, so -0,5. Readings 725 to
  // 729, whose whole part is 127, have neither the leading blank nor the sign.
  const struct {
    std::uint16_t reading;
    const char* text;
  } cases[] = {
      {0, " -50,0"},  {203, " -0,5"}, {204, " -0,2"},   {205, " +0,0"},       {293, " +21,5"},
      {725, "127,0"}, {729, "127,9"}, {730, " +128,2"}, {65535, " +15949,7"},  // the largest reading still
                                                                               // fits the 32-bit product
  };
  for (const auto& c : cases) EXPECT_EQ(FormatEventTemperature(c.reading), c.text) << c.reading;
}

TEST(FormatLogHeader, LinesAndGaugeMaximumBySize) {
  const LocalDateTime now{2024, 3, 5, 9, 7, 1, 0};
  // The size is read low byte first and capped at 32760, which is 4095 records of 8 bytes: 00 80
  // is 32768 and comes out as 32760. The count drops an incomplete record while the maximum keeps
  // its bytes, so 14 00 gives 2 records and 20. A third byte is ignored.
  const struct {
    Bytes header;
    const char* countLine;
    int maximum;
  } cases[] = {
      {{0x10, 0x00}, " 2 zdarzeń w pamięci", 16},
      {{0x07, 0x00}, " 0 zdarzeń w pamięci", 7},
      {{0x14, 0x00}, " 2 zdarzeń w pamięci", 20},
      {{0xF8, 0x7F}, " 4095 zdarzeń w pamięci", 32760},
      {{0x00, 0x80}, " 4095 zdarzeń w pamięci", 32760},
      {{0xFF, 0xFF, 0x12}, " 4095 zdarzeń w pamięci", 32760},
      {{0x00, 0x00}, " 0 zdarzeń w pamięci", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toHex(c.header));
    const LogHeader h = FormatLogHeader(c.header, now);
    EXPECT_EQ(h.gaugeMaximum, c.maximum);
    ASSERT_EQ(h.lines.size(), 5u);
    EXPECT_EQ(h.lines[0].text, " Wydruk zdarzeń z dnia :  2024-03-05");
    EXPECT_EQ(h.lines[1].text, " Godzina wydruku zdarzeń : 09:07:01");
    EXPECT_EQ(h.lines[2].text, c.countLine);
    EXPECT_EQ(h.lines[3].text, " " + std::string(73, '*'));
    EXPECT_EQ(h.lines[4].text, " ");
    for (const auto& line : h.lines) EXPECT_EQ(line.color, clBlack);
  }
}

}  // namespace
}  // namespace kx5
