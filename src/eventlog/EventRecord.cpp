/*
 * Converts a log record between its 8 raw bytes and named fields, using one layout both ways, so a
 * decoded record encodes to the same 8 bytes it was read from.
 */
#include "eventlog/EventRecord.h"

namespace kx5 {

std::optional<EventRecord> DecodeEventRecord(const Bytes& data) {
  if (data.size() < EventRecord::kSize) return std::nullopt;
  EventRecord r;
  r.year = data[0];
  r.month = data[1] & 0x0F;
  // 0xB5 in byte 1 is type 11, month 5.
  r.type = static_cast<std::uint8_t>(data[1] >> 4);
  r.day = data[2];
  r.hour = data[3];
  r.minute = data[4];
  r.second = data[5];
  r.reading = static_cast<std::uint16_t>(data[6] | data[7] << 8);
  return r;
}

Bytes EncodeEventRecord(const EventRecord& r) {
  return Bytes{r.year,
               static_cast<std::uint8_t>((r.type & 0x0F) << 4 | (r.month & 0x0F)),
               r.day,
               r.hour,
               r.minute,
               r.second,
               static_cast<std::uint8_t>(r.reading & 0xFF),
               static_cast<std::uint8_t>(r.reading >> 8)};
}

}  // namespace kx5
