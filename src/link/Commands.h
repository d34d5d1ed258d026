#pragma once
// Command codes, reply types and time-outs of the KX-5 link.
#include <cstdint>

namespace kx5 {

namespace cmd {
inline constexpr std::uint8_t kLogin = 1;
inline constexpr std::uint8_t kLogout = 2;
inline constexpr std::uint8_t kPasswordChange = 3;
inline constexpr std::uint8_t kFirstParameterRead = 4;  // even codes 4..84 read
inline constexpr std::uint8_t kLastParameterRead = 84;  // odd codes 5..85 write
inline constexpr std::uint8_t kLogEnd = 90;             // reply only
inline constexpr std::uint8_t kLogRecord = 91;          // reply only
inline constexpr std::uint8_t kLogRequest = 93;
inline constexpr std::uint8_t kSetClock = 94;
inline constexpr std::uint8_t kLogStop = 95;
inline constexpr std::uint8_t kLogErase = 96;
inline constexpr std::uint8_t kFirmwareBlock = 101;
inline constexpr std::uint8_t kFirmwareEnd = 102;
inline constexpr std::uint8_t kStatus = 253;
inline constexpr std::uint8_t kResetCounters = 254;
inline constexpr std::uint8_t kRestart = 255;
}  // namespace cmd

// Time-outs are counted in ticks of the 100 ms timer, per transmission.
inline constexpr std::uint16_t kShortTimeout = 10;
inline constexpr std::uint16_t kTextWriteTimeout = 60;
inline constexpr std::uint16_t kLongTimeout = 110;

}  // namespace kx5
