/*
 * Converts the status record between its 13 bytes and named fields, both ways by the same bit
 * layout. Decoding accepts a reply of any length: it copies what came into a zeroed array and lets
 * `length` tell real zeros from missing ones. Encoding always gives the full record, so decoding
 * it returns the same fields as long as eventsWaiting is at most 63 and temperatureState at most
 * 3.
 */
#include "status/StatusRecord.h"

#include <algorithm>

namespace kx5 {

namespace {

bool Bit(std::uint8_t byte, int bit) { return (byte >> bit & 1) != 0; }

std::uint8_t Low(std::uint16_t word) { return static_cast<std::uint8_t>(word & 0xFF); }
std::uint8_t High(std::uint16_t word) { return static_cast<std::uint8_t>(word >> 8); }

}  // namespace

StatusReply DecodeStatus(const Bytes& data) {
  StatusReply reply;
  reply.length = std::min(data.size(), StatusRecord::kSize);
  // The record's bytes that came; the rest read as zeros and are marked as missing by `length`.
  std::array<std::uint8_t, StatusRecord::kSize> b{};
  // The code below reads b alone, so a short or empty reply is not overrun.
  std::copy_n(data.begin(), reply.length, b.begin());
  const auto word = [&](std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); };
  // A reading whose second byte did not come is no reading: it stays 0.
  const auto reading = [&](StatusPart part) {
    // The part's number is also the offset just past its word: Supply is 8, so its word starts at
    // 6. A reply of 7 bytes gives 0, not the lone low byte.
    const auto end = static_cast<std::size_t>(part);
    return reply.carries(part) ? word(end - 2) : std::uint16_t{0};
  };

  StatusRecord& r = reply.record;
  for (int i = 0; i < StatusRecord::kInputs; ++i) r.inputs[static_cast<std::size_t>(i)] = Bit(b[0], i);
  r.outputs = {Bit(b[0], 5), Bit(b[0], 6), Bit(b[0], 7), Bit(b[1], 6)};
  r.f = Bit(b[1], 7);
  r.eventsWaiting = b[1] & 0x3F;
  r.modemState = b[2];
  r.signal = b[3];
  r.smsUsed = b[4];
  r.voiceUsed = b[5];
  r.supplyReading = reading(StatusPart::Supply);
  r.batteryReading = reading(StatusPart::Battery);
  r.temperatureReading = reading(StatusPart::Temperature);
  r.temperatureState = b[12] & 3;
  r.supplyGood = Bit(b[12], 2);
  r.batteryGood = Bit(b[12], 3);
  return reply;
}

Bytes EncodeStatus(const StatusRecord& r) {
  const auto bit = [](bool on, int at) { return static_cast<std::uint8_t>(on ? 1 << at : 0); };
  std::uint8_t ports = 0;
  for (int i = 0; i < StatusRecord::kInputs; ++i) ports |= bit(r.inputs[static_cast<std::size_t>(i)], i);
  ports |= bit(r.outputs[0], 5) | bit(r.outputs[1], 6) | bit(r.outputs[2], 7);
  // Masked to six bits, or a count of 64 would switch on OUT4 in bit 6.
  const auto events =
      static_cast<std::uint8_t>((r.eventsWaiting & 0x3F) | bit(r.outputs[3], 6) | bit(r.f, 7));
  const auto states =
      static_cast<std::uint8_t>((r.temperatureState & 3) | bit(r.supplyGood, 2) | bit(r.batteryGood, 3));
  return Bytes{ports,
               events,
               r.modemState,
               r.signal,
               r.smsUsed,
               r.voiceUsed,
               Low(r.supplyReading),
               High(r.supplyReading),
               Low(r.batteryReading),
               High(r.batteryReading),
               Low(r.temperatureReading),
               High(r.temperatureReading),
               states};
}

}  // namespace kx5
