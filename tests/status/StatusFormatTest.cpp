/*
 * Checks the functions that turn raw status numbers into display texts and a bar position. Each
 * test walks a table of inputs and expected results, and streams the input into the assertion so
 * that a failure names its row. The rows include edges such as zero, the largest reading and both
 * ends of a group of codes.
 */
#include <gtest/gtest.h>

#include "status/StatusFormat.h"

namespace kx5 {
namespace {

TEST(FormatSupplyVoltage, KnownReadings) {
  // The rows fit a scale of about 0.01885 V a step, cut rather than rounded to a tenth: 265 comes
  // to about 4.995 V and still reads +4,9V.
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "+0,0V"}, {265, "+4,9V"}, {652, "+12,2V"}, {1023, "+19,2V"}, {65535, "+1235,3V"}};
  for (const auto& [reading, text] : cases) EXPECT_EQ(FormatSupplyVoltage(reading), text) << reading;
}

TEST(FormatStatusTemperature, KnownReadingsOnBothSidesOfZero) {
  // The rows fit 0.244 degrees a step from -50: 204 gives -0.224 and 205 gives 0.02, so the sign
  // changes between them and zero carries a plus.
  const std::pair<std::uint16_t, const char*> cases[] = {
      {0, "-50,0"}, {100, "-25,6"}, {204, "-0,2"}, {205, "+0,0"}, {300, "+23,2"}};
  for (const auto& [reading, text] : cases) EXPECT_EQ(FormatStatusTemperature(reading), text) << reading;
}

TEST(ModemStateText, EveryCodeRange) {
  // Codes are held as int so that a failure prints a number; a std::uint8_t would be streamed as a
  // character.
  const std::pair<int, const char*> cases[] = {{0, "Modem GSM wylaczony"},
                                               {1, "Załączenie modemu GSM"},
                                               {2, "Załączenie modemu GSM"},
                                               {3, "Wykrywanie modemu GSM"},
                                               {4, "Wykrywanie modemu GSM"},
                                               {6, "Wykrywanie modemu GSM"},
                                               {7, "Sprawdzenie karty SIM"},
                                               {8, "Sprawdzenie karty SIM"},
                                               {9, "Wprowadzanie PIN"},
                                               {10, "Wprowadzanie PIN"},
                                               {11, "Logowanie do sieci GSM"},
                                               {12, "Kasowanie SMS"},
                                               {13, "Konfiguracja SMS"},
                                               {14, "Konfiguracja SMS"},
                                               {15, "Zapis SMSC"},
                                               {16, "Zapis SMSC"},
                                               {17, "Odczyt poziomu RSSI"},
                                               {18, "Połączony z siecią GSM"},
                                               {20, "Połączony z siecią GSM"},
                                               {21, ""},
                                               {99, ""},
                                               {100, "RESET modemu GSM"},
                                               {255, ""}};
  for (const auto& [code, text] : cases)
    EXPECT_EQ(ModemStateText(static_cast<std::uint8_t>(code)), text) << code;
}

TEST(SignalBarPosition, NoValueEmptiesAndStrongSignalFills) {
  // 99 has to be told apart before the cap at 20, or it would fill the bar instead of emptying it.
  const std::pair<int, int> cases[] = {{99, 0},  {0, 0},   {15, 15}, {20, 20},
                                       {21, 20}, {22, 20}, {23, 20}, {31, 20}};
  for (const auto& [rssi, bar] : cases)
    EXPECT_EQ(SignalBarPosition(static_cast<std::uint8_t>(rssi)), bar) << rssi;
}

}  // namespace
}  // namespace kx5
