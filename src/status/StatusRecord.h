#pragma once
// The status record as a plain value: the 13 bytes of a status reply decoded
// once into named fields. The window's display and kx5ctl read the value; the
// simulated device builds one and encodes it, so both ends share this codec.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/Bytes.h"

namespace kx5 {

struct StatusRecord {
  static constexpr std::size_t kSize = 13;
  static constexpr int kInputs = 5;
  static constexpr int kOutputs = 4;

  std::array<bool, kInputs> inputs{};    // IN1 to IN5: byte 0, bits 0 to 4
  std::array<bool, kOutputs> outputs{};  // OUT1 to OUT3: byte 0, bits 5 to 7; OUT4: byte 1, bit 6
  bool f = false;                        // the "F" indicator: byte 1, bit 7
  std::uint8_t eventsWaiting = 0;        // 0 to 63: byte 1, bits 0 to 5
  std::uint8_t modemState = 0;           // byte 2 (ModemStateText)
  std::uint8_t signal = 0;               // 0 to 31, 99 for none: byte 3
  std::uint8_t smsUsed = 0;              // today's SMS: byte 4
  std::uint8_t voiceUsed = 0;            // today's calls: byte 5
  std::uint16_t supplyReading = 0;       // bytes 6 and 7, low byte first
  std::uint16_t batteryReading = 0;      // bytes 8 and 9
  std::uint16_t temperatureReading = 0;  // bytes 10 and 11
  std::uint8_t temperatureState = 0;     // 0 none, 1 normal, 2 high, 3 low: byte 12, bits 0 and 1
  bool supplyGood = false;               // byte 12, bit 2
  bool batteryGood = false;              // byte 12, bit 3

  friend bool operator==(const StatusRecord&, const StatusRecord&) = default;
};

// The parts of the record in the order of its bytes, each as the number of the
// record's bytes a reply must carry for it to be whole.
enum class StatusPart : std::uint8_t {
  Ports = 1,     // the inputs, OUT1 to OUT3
  Events = 2,    // events waiting, OUT4, "F"
  Modem = 3,     // the modem's state
  Signal = 4,    // the signal strength
  Sms = 5,       // today's SMS
  Voice = 6,     // today's calls
  Supply = 8,    // the supply reading
  Battery = 10,  // the battery reading
  Temperature = 12,
  States = 13,  // the temperature state, supply and battery good
};

// A status reply as decoded: a record, and how much of it the reply carried. A
// reply shorter than the record is no whole record (`whole()` false): it
// carries the parts whose bytes all came, and the others read as in a record
// of zeros.
struct StatusReply {
  StatusRecord record;
  std::size_t length = 0;  // the record's bytes the reply carried, at most StatusRecord::kSize

  bool whole() const { return length == StatusRecord::kSize; }
  bool carries(StatusPart part) const { return length >= static_cast<std::size_t>(part); }

  friend bool operator==(const StatusReply&, const StatusReply&) = default;
};

// Reads no byte past the reply's end, and none after the record's 13. The bits
// the record leaves undefined (byte 12, bits 4 to 7) are not kept.
StatusReply DecodeStatus(const Bytes& data);
// The record's 13 bytes; the bits it leaves undefined are 0.
Bytes EncodeStatus(const StatusRecord& record);

}  // namespace kx5
