#pragma once
// The lasting state of a simulated KX-5 as a small text file, so that the
// simulator program can start from a prepared device and keep what a session
// changed. One item per line, values as hexadecimal bytes:
//
//   # comment                       blank lines and lines starting with # are skipped
//   password 39 31 33 37            the access password (0 to 252 bytes)
//   version 30                      the firmware version byte (exactly 1 byte)
//   status 00 01 ... (13 bytes)     a fixed status record; without it the record is live
//   param 4 39 31 33 37             a parameter by its even read code 4..84 (0 to 100 bytes)
//   log 01 02 03 04 05 06 07 08     one event record (exactly 8 bytes), oldest first
//   clock 1A 0C 0F 0A 1E 00         the clock as last set (exactly 6 bytes)
//
// Bytes may be written apart ("39 31") or together ("3931"). Every item but
// "log" may appear once. Items that are missing keep the device's defaults.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bytes.h"

namespace kx5::sim {

class Kx5Device;

struct DeviceState {
  std::optional<Bytes> password;
  std::optional<std::uint8_t> version;
  std::optional<Bytes> status;               // a fixed record; none means live
  std::map<std::uint8_t, Bytes> parameters;  // read code -> value
  std::vector<Bytes> logRecords;
  std::optional<Bytes> clock;

  bool operator==(const DeviceState&) const = default;
};

inline constexpr std::size_t kMaxStateFileSize = 16 * 1024 * 1024;

// Hex bytes, apart or together; false (and a reason) on anything else.
bool ParseHexBytes(std::string_view text, Bytes& out, std::string* error);

// Parses the text of a state file. On failure returns false and sets `error`
// to "line N: reason"; `state` is then left as it was.
bool ParseDeviceState(std::string_view text, DeviceState& state, std::string& error);
std::string FormatDeviceState(const DeviceState& state);

// Reads and parses a file; on failure `error` names the file and the line.
bool LoadDeviceState(const std::string& path, DeviceState& state, std::string& error);

void ApplyDeviceState(const DeviceState& state, Kx5Device& device);
DeviceState CaptureDeviceState(const Kx5Device& device);

}  // namespace kx5::sim
