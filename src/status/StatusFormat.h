#pragma once
// Pure formatting of the status record's fields.
#include <cstdint>
#include <string>

namespace kx5 {

std::string ModemStateText(std::uint8_t code);
// Tenths of a volt from a supply or battery reading: "+12,2V".
std::string FormatSupplyVoltage(std::uint16_t reading);
// Tenths of a degree from a temperature reading: "+23,2", "-0,2".
std::string FormatStatusTemperature(std::uint16_t reading);
// The signal strength as the 0..20 gauge shows it.
int SignalBarPosition(std::uint8_t rssi);

}  // namespace kx5
