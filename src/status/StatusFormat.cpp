/*
 * Turns raw status fields into display text and a gauge position with integer arithmetic alone,
 * keeping no state.
 */
#include "status/StatusFormat.h"

#include <algorithm>

namespace kx5 {

std::string ModemStateText(std::uint8_t code) {
  switch (code) {
    case 0:
      return "Modem GSM wylaczony";
    case 1:
    case 2:
      return "Załączenie modemu GSM";
    case 3:
    case 4:
    case 5:
    case 6:
      return "Wykrywanie modemu GSM";
    case 7:
    case 8:
      return "Sprawdzenie karty SIM";
    case 9:
    case 10:
      return "Wprowadzanie PIN";
    case 11:
      return "Logowanie do sieci GSM";
    case 12:
      return "Kasowanie SMS";
    case 13:
    case 14:
      return "Konfiguracja SMS";
    case 15:
    case 16:
      return "Zapis SMSC";
    case 17:
      return "Odczyt poziomu RSSI";
    case 18:
    case 19:
    case 20:
      return "Połączony z siecią GSM";
    case 100:
      return "RESET modemu GSM";
    default:
      return {};
  }
}

std::string FormatSupplyVoltage(std::uint16_t reading) {
  // A reading of 648 gives 1221, then 122 tenths, shown as +12,2V. The product fits 32 bits even
  // for 65535.
  const std::uint32_t t = (static_cast<std::uint32_t>(reading) * 1885u / 1000u) / 10u;
  return "+" + std::to_string(t / 10) + "," + std::to_string(t % 10) + "V";
}

std::string FormatStatusTemperature(std::uint16_t reading) {
  const std::int32_t k = static_cast<std::int32_t>(reading) * 2500 / 1024;
  // A k of 500 is zero degrees: a reading of 300 gives 732 and +23,2, while 204 gives 498 and
  // -0,2. The sign is kept apart because -2 / 10 is 0 and would lose it.
  const bool positive = k >= 500;
  const std::int32_t m = positive ? k - 500 : 500 - k;
  return std::string(positive ? "+" : "-") + std::to_string(m / 10) + "," + std::to_string(m % 10);
}

int SignalBarPosition(std::uint8_t rssi) {
  int r = rssi;
  // Tested before the limit, or 99 would show as a full gauge.
  if (r == 99) r = 0;
  if (r > 22) r = 20;
  return std::min(r, 20);  // the gauge shows at most its maximum
}

}  // namespace kx5
