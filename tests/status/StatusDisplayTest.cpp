/*
 * Checks that a status reply ends up on the window's controls as the right colours and texts. Each
 * test goes through show(), which decodes raw bytes and hands the result to the view, so decoding
 * and display are exercised together. Some tests show several replies on one view, because what an
 * earlier reply left on the controls matters to the later checks.
 */
#include <gtest/gtest.h>

#include "status/StatusView.h"

namespace kx5 {
namespace {

class StatusDisplayTest : public ::testing::Test {
 protected:
  Form form{"Main"};
  Control stan{form, "GroupBox6", ControlKind::GroupBox};
  Control modem{form, "GroupBox7", ControlKind::GroupBox};
  Control telefony{form, "BoxTelefony", ControlKind::GroupBox};
  StatusView view{form, stan, modem, telefony};

  // A reply as the window takes it in: decoded, then shown.
  void show(const Bytes& reply) { view.StatusReceived(DecodeStatus(reply)); }

  static Bytes record(std::uint8_t b0, std::uint8_t b1, std::uint8_t b12) {
    Bytes r(13, 0);
    r[0] = b0;
    r[1] = b1;
    r[12] = b12;
    return r;
  }
};

TEST_F(StatusDisplayTest, InputsLimeWhenSetOutputsRedWhenSet) {
  // 0x21 sets bits 0 and 5: IN1 turns lime while PanelPK turns red, so inputs and outputs use
  // opposite colours for a set bit.
  show(record(0x21, 0, 0));
  EXPECT_EQ(view.PanelIN1.color(), clLime);
  for (Control* p : {&view.PanelIN2, &view.PanelIN3, &view.PanelIN4, &view.PanelIN5})
    EXPECT_EQ(p->color(), clRed);
  EXPECT_EQ(view.PanelPK.color(), clRed);
  EXPECT_EQ(view.PanelOut2.color(), clLime);
  EXPECT_EQ(view.PanelOut3.color(), clLime);
}

TEST_F(StatusDisplayTest, SecondByteGivesEventCountOut4AndF) {
  show(record(0, 0xC5, 0));
  EXPECT_EQ(view.LabelZd.text(), "Zd: 5");
  EXPECT_EQ(view.PanelOut4.color(), clRed);
  EXPECT_EQ(view.PanelFab.color(), clLime);
}

TEST_F(StatusDisplayTest, LastByteColoursTemperatureAndVoltages) {
  // 0x0E has the value 2 in bits 0 and 1, which gives red, and bits 2 and 3 set, which gives lime
  // for both voltages.
  show(record(0, 0, 0x0E));
  EXPECT_EQ(view.Temp1.color(), clRed);
  EXPECT_EQ(view.Uzs.color(), clLime);
  EXPECT_EQ(view.Ubat.color(), clLime);
  show(record(0, 0, 0x00));
  EXPECT_EQ(view.Temp1.color(), clGray);
  EXPECT_EQ(view.Uzs.color(), clRed);
  EXPECT_EQ(view.Ubat.color(), clRed);
  show(record(0, 0, 0xF3));  // only bits 0 and 1 choose the colour
  EXPECT_EQ(view.Temp1.color(), clSkyBlue);
}

TEST_F(StatusDisplayTest, TextsOfAFullRecord) {
  const Bytes r{0, 0, 18, 31, 200, 7, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 1};
  show(r);
  EXPECT_EQ(view.StatusBar.text(), "Połączony z siecią GSM");
  EXPECT_EQ(view.BarRSSI.position(), 20);
  EXPECT_EQ(view.LabelSMS.text(), "200 z");
  EXPECT_EQ(view.LabelVoice.text(), "7 z");
  EXPECT_EQ(view.Uzs.text(), "+12,2V");
  EXPECT_EQ(view.Ubat.text(), "+4,9V");
  EXPECT_EQ(view.Temp1.text(), "+23,2");
  EXPECT_EQ(view.Temp1.color(), clLime);
}

TEST_F(StatusDisplayTest, ShortRecordShowsOnlyTheFieldsItCarriesWhole) {
  show(Bytes{0, 0, 18, 31, 200, 7, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 1});
  // Seven bytes: the supply reading is whole, the battery reading is not.
  show(Bytes{0x1F, 0x03, 11, 5, 1, 2, 0x00});
  EXPECT_EQ(view.PanelIN5.color(), clLime);
  EXPECT_EQ(view.LabelZd.text(), "Zd: 3");
  EXPECT_EQ(view.StatusBar.text(), "Logowanie do sieci GSM");
  EXPECT_EQ(view.LabelVoice.text(), "2 z");
  // Byte 6 came as 0x00 without byte 7, so the text of the first reply's reading, 0x028C or 652,
  // has to stay.
  EXPECT_EQ(view.Uzs.text(), "+12,2V") << "half a reading must not be shown";
  EXPECT_EQ(view.Ubat.text(), "+4,9V");
  EXPECT_EQ(view.Temp1.color(), clLime);
  // An empty reply carries no part at all, so the count of 3 from the previous reply stays.
  show(Bytes{});
  EXPECT_EQ(view.LabelZd.text(), "Zd: 3");
}

TEST_F(StatusDisplayTest, OffGreysButKeepsTextsOnClearsCounters) {
  show(Bytes{0x1F, 0, 18, 10, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0D});
  view.ShowOff();
  EXPECT_FALSE(view.StatusBar.visible());
  for (Control* p : view.panels) EXPECT_EQ(p->color(), clBtnFace) << p->name();
  for (Control* e : {&view.Temp1, &view.Ubat, &view.Uzs}) EXPECT_EQ(e->color(), clGray);
  EXPECT_EQ(view.Temp1.text(), "+23,2");
  // The SMS count is already empty here, before ShowOn runs, while the temperature text is still
  // there.
  EXPECT_EQ(view.LabelSMS.text(), "");
  view.ShowOn();
  EXPECT_TRUE(view.StatusBar.visible());
  EXPECT_EQ(view.StatusBar.text(), "");
}

}  // namespace
}  // namespace kx5
