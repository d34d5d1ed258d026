#include <gtest/gtest.h>

#include "config/ConfigCatalogue.h"
#include "config/TempFormat.h"
#include "link/Commands.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using test::MainBench;

// GoogleTest builds a new fixture for each test, so no test sees values left by another. value()
// dereferences the FindParameter result unchecked, so it must be given a read code that is in the
// catalogue.
struct ConfigFixture : ::testing::Test {
  ConfigFixture() { b.start(); }
  ConfigView& view() { return b.main->config; }
  Bytes value(std::uint8_t readCode) { return view().ParameterValue(*FindParameter(readCode)); }
  MainBench b;
};

TEST(CatalogueTest, CodesRiseInPairsAndWaitsFollowTheCodes) {
  int expectedRead = cmd::kFirstParameterRead;
  for (const auto& entry : kConfigCatalogue) {
    EXPECT_EQ(entry.readCode, expectedRead) << entry.parameter;
    EXPECT_EQ(entry.writeCode, entry.readCode + 1) << entry.parameter;
    // The input and event texts take long to store; everything else is quick.
    const bool slow =
        (entry.writeCode >= 17 && entry.writeCode <= 35) || (entry.writeCode >= 57 && entry.writeCode <= 69);
    EXPECT_EQ(entry.writeWait, slow ? kTextWriteTimeout : kShortTimeout) << entry.parameter;
    EXPECT_EQ(FindParameter(entry.readCode), &entry);
    expectedRead += 2;
  }
  EXPECT_EQ(expectedRead - 2, cmd::kLastParameterRead);
  EXPECT_EQ(FindParameter(86), nullptr);
  EXPECT_EQ(FindParameter(5), nullptr);
}

TEST_F(ConfigFixture, StartValuesGiveTheRecordsAndTexts) {
  EXPECT_EQ(value(50), (Bytes{0x00, 0x00, 0x00, 0x05, 0x05, 0x05, 0x05, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00}));
  // Minimum, maximum, correction and record period: 0x82 is 130, shown as +2; 0x88 is 136, shown
  // as +8; 0x3C is 60. The control texts below show the same four bytes.
  EXPECT_EQ(value(70), (Bytes{0x82, 0x88, 0x00, 0x3C}));
  EXPECT_EQ(value(52), toBytes("OK"));
  EXPECT_EQ(value(80), toBytes("?"));
  EXPECT_EQ(value(4), toBytes("9137"));
  EXPECT_EQ(value(6), toBytes("+48501200777"));
  EXPECT_EQ(value(8), Bytes{});
  EXPECT_EQ(value(48), Bytes(16, 0));
  EXPECT_EQ(view().Edit_T1Max.text(), "+8");
  EXPECT_EQ(view().Edit_T1Min.text(), "+2");
  EXPECT_EQ(view().Edit_T1Korekta.text(), "+0,0");
  EXPECT_EQ(view().TempZapisz.text(), "60");
  EXPECT_EQ(view().Combo_operator.text(), "ORANGE");
  EXPECT_FALSE(view().EditPotw.enabled());
  EXPECT_FALSE(view().EditAutotest.enabled());
}

TEST_F(ConfigFixture, StartColoursAreTheConfirmedOnes) {
  for (const auto& entry : kConfigCatalogue)
    if (entry.kind == ValueKind::Text) {
      EXPECT_EQ(view().control(entry.control).color(), entry.confirmed) << entry.control;
    }
  for (Control* c : {&view().Combo_operator, &view().Edit_LimitSMS, &view().Edit_LimitVoice})
    EXPECT_EQ(c->color(), clConfirmedNumber) << c->name();
  for (Control* c : {&view().Edit_T1Max, &view().Edit_T1Min, &view().Edit_T1Korekta, &view().TempZapisz,
                     &view().IleTest, &view().outputs[0].time, &view().outputs[3].tempControl})
    EXPECT_EQ(c->color(), clWindow) << c->name();
  EXPECT_EQ(view().Edit_T1n.color(), clSkyBlue);
  EXPECT_EQ(view().Edit_T1ok.color(), clConfirmedOff);
  EXPECT_EQ(view().Edit_T1a.color(), clConfirmedOn);
  EXPECT_EQ(view().BoxPotw.color(), clBtnFace);
  EXPECT_EQ(view().MatrixBox(7, ConfigView::kVoice, 8).color(), clBtnFace);
}

TEST_F(ConfigFixture, OutputModesPackTheEightBoxes) {
  // normallyClosed fills the high four bits and monostable the low four, the first output highest
  // in each half. So 0x42 is 0x40 for the second output's normallyClosed plus 0x02 for the third's
  // monostable.
  const struct {
    std::vector<Control*> checked;
    std::uint8_t byte;
  } cases[] = {
      {{&view().outputs[0].normallyClosed}, 0x80},
      {{&view().outputs[3].monostable}, 0x01},
      {{&view().outputs[1].normallyClosed, &view().outputs[2].monostable}, 0x42},
      {{view().outputModeBoxes.begin(), view().outputModeBoxes.end()}, 0xFF},
      {{}, 0x00},
  };
  for (const auto& c : cases) {
    view().DecodeOutputModes(0);
    for (Control* box : c.checked) box->setChecked(true);
    EXPECT_EQ(view().EncodeOutputModes(), c.byte);
    EXPECT_EQ(value(50)[0], c.byte);
    // Cleared before decoding, or the boxes checked by hand above would pass even if the decoder
    // set nothing. The loop then looks at unchecked boxes too, which catches a bit that sets the
    // wrong box.
    view().DecodeOutputModes(0);
    view().DecodeOutputModes(c.byte);
    for (Control* box : view().outputModeBoxes)
      EXPECT_EQ(box->checked(), std::find(c.checked.begin(), c.checked.end(), box) != c.checked.end())
          << box->name();
  }
}

TEST_F(ConfigFixture, MatrixBoxesAreBitsOfTheirRowAndPage) {
  // The byte is row * 2, plus 1 for voice; the bit is 0x80 shifted right by telephone - 1.
  // BoxIN5S4 is row 4, voice, telephone 4: byte 9, bit 0x10.
  const struct {
    const char* box;
    std::size_t byte;
    std::uint8_t bits;
  } cases[] = {
      {"BoxIN1T1", 0, 0x80}, {"BoxT3S8", 15, 0x01}, {"BoxT1S1", 11, 0x80},
      {"BoxIN3T2", 4, 0x40}, {"BoxT2T8", 12, 0x01}, {"BoxIN5S4", 9, 0x10},
  };
  for (const auto& c : cases) {
    Bytes expected(16, 0);
    expected[c.byte] = c.bits;
    view().DecodeNotifyMatrix(Bytes(16, 0));
    view().control(c.box).setChecked(true);
    EXPECT_EQ(view().EncodeNotifyMatrix(), expected) << c.box;
  }
  // IN1 by SMS to telephones 1 and 3, ZS by voice to telephone 8.
  view().DecodeNotifyMatrix(Bytes(16, 0));
  for (const char* name : {"BoxIN1T1", "BoxIN1T3", "BoxT3S8"}) view().control(name).setChecked(true);
  Bytes example(16, 0);
  // 0x80 for telephone 1 and 0x20 for telephone 3.
  example[0] = 0xA0;
  example[15] = 0x01;
  EXPECT_EQ(view().EncodeNotifyMatrix(), example);
  view().DecodeNotifyMatrix(Bytes(16, 0xFF));
  EXPECT_EQ(view().EncodeNotifyMatrix(), Bytes(16, 0xFF));
}

TEST_F(ConfigFixture, MatrixDecodeEncodesBackAndMarksOnlyChanges) {
  // This local hides the fixture's value() method inside the test.
  Bytes value(16);
  for (int round = 0; round < 20; ++round) {
    // The cast keeps the low eight bits: in round 0, byte 7 is 259 and is stored as 3.
    for (std::size_t i = 0; i < value.size(); ++i) value[i] = static_cast<std::uint8_t>(i * 37 + round * 91);
    view().DecodeNotifyMatrix(value);
    EXPECT_EQ(view().EncodeNotifyMatrix(), value);
  }
  // The rounds above changed boxes and so left marks, which would hide whether the next two
  // decodes mark correctly.
  view().ClearNotifyMatrixMarks();
  view().DecodeNotifyMatrix(value);  // the same again: nothing changes, nothing is marked
  Bytes flipped = value;
  flipped[15] ^= 0x01;  // ZS by voice to telephone 8: marked like every other box
  view().DecodeNotifyMatrix(flipped);
  for (int row = 0; row < ConfigView::kMatrixRows; ++row)
    for (auto page : {ConfigView::kSms, ConfigView::kVoice})
      for (int phone = 1; phone <= 8; ++phone) {
        const bool changed = row == 7 && page == ConfigView::kVoice && phone == 8;
        EXPECT_EQ(view().MatrixBox(row, page, phone).color(), changed ? clRed : clWindow);
      }
  // Too short to be a matrix: nothing changes.
  view().DecodeNotifyMatrix(Bytes(15, 0));
  EXPECT_EQ(view().EncodeNotifyMatrix(), flipped);
}

TEST(TempFormatTest, LimitsAndCorrectionsReadAsDegrees) {
  // A limit byte is the degrees plus 128, so 136 reads +8 and 127 reads -1; zero takes a plus
  // sign.
  const std::pair<std::uint8_t, const char*> limits[] = {{130, "+2"}, {136, "+8"}, {128, "+0"},
                                                         {127, "-1"}, {0, "-128"}, {255, "+127"}};
  for (auto [b, text] : limits) EXPECT_EQ(FormatTempLimit(b), text) << int(b);
  // Bit 7 is the sign and the low seven bits count quarter degrees: 0x06 is 6 quarters, +1,50.
  // Whole degrees get one decimal, and minus zero (0x80) reads as plus zero.
  const std::pair<std::uint8_t, const char*> corrections[] = {
      {0x00, "+0,0"}, {0x01, "+0,25"}, {0x02, "+0,50"}, {0x04, "+1,0"},   {0x06, "+1,50"}, {0x7F, "+31,75"},
      {0x80, "+0,0"}, {0x81, "-0,25"}, {0x84, "-1,0"},  {0xFE, "-31,50"}, {0xFF, "-31,75"}};
  for (auto [b, text] : corrections) EXPECT_EQ(FormatTempCorrection(b), text) << int(b);
}

TEST(TempFormatTest, StepsStayWithinTheirRanges) {
  // Stepping goes by value, not by byte: down from 0x00 is 0x81, and down again is 0x82. The range
  // is not symmetric: it ends at 0x7F (+31,75) above but at 0xFE (-31,50) below.
  const struct {
    std::uint8_t before, down, up;
  } corrections[] = {
      {0x00, 0x81, 0x01},
      {0x01, 0x00, 0x02},
      {0x7E, 0x7D, 0x7F},
      {0x7F, 0x7E, 0x7F},
      {0x81, 0x82, 0x00},
      {0x82, 0x83, 0x81},
      {0xFD, 0xFE, 0xFC},
      {0xFE, 0xFE, 0xFD},
      {0x80, 0x81, 0x01},  // minus zero steps as
                           // zero
      {0xFF, 0xFE, 0xFD},  // -31,75 steps as the lower limit
  };
  for (const auto& c : corrections) {
    EXPECT_EQ(StepTempCorrection(c.before, false), c.down) << int(c.before);
    EXPECT_EQ(StepTempCorrection(c.before, true), c.up) << int(c.before);
  }
  // Limits stop at 0 and 255 instead of wrapping round.
  const struct { std::uint8_t before, down, up; } limits[] = {{0, 0, 1}, {128, 127, 129}, {255, 254, 255}};
  for (const auto& c : limits) {
    EXPECT_EQ(StepTempLimit(c.before, false), c.down);
    EXPECT_EQ(StepTempLimit(c.before, true), c.up);
  }
  const struct {
    std::uint8_t before, down, up;
  } periods[] = {{0, 0, 1}, {1, 1, 2}, {60, 59, 61}, {255, 254, 255}};
  // A period of 1 does not step down to 0, yet a 0 already there stays 0 and can step up.
  for (const auto& c : periods) {
    EXPECT_EQ(StepRecordPeriod(c.before, false), c.down);
    EXPECT_EQ(StepRecordPeriod(c.before, true), c.up);
  }
}

TEST(NumberFieldTest, TextsBecomeTheirLowEightBits) {
  // Larger and negative numbers wrap: 300 - 256 is 44, and -1 becomes 255.
  const std::pair<const char*, int> good[] = {{"0", 0},    {"99", 0x63}, {"255", 255}, {"256", 0},
                                              {"300", 44}, {"07", 7},    {"-1", 255},  {"+5", 5}};
  for (auto [text, byte] : good) EXPECT_EQ(NumberFieldByte(text), byte) << text;
  // The whole text must be a number, so leading blanks and trailing letters are refused. The last
  // text overflows a signed 64-bit integer and must still give invalid_argument, not another
  // exception type.
  for (const char* bad : {"", "a", "1a", " 5", "-", "12345678901234567890"})
    EXPECT_THROW(NumberFieldByte(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace kx5
