// The event-log decoder and line formatter against any header and records.
// A record shorter than 8 bytes decodes to nothing and is never read past; a
// whole one encodes back to its 8 bytes. A record has a line exactly when its
// type (the high half of byte 1) is one of the ten with a text, 4 to 13; the
// line reads back as the record's date, time and temperature; the header
// counts whole records up to the device's 4095; the CSV table has one row per
// line after its header row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "eventlog/EventRecord.h"
#include "eventlog/LogCsv.h"
#include "eventlog/LogFormat.h"

namespace kx5::fuzz {
namespace {

bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// The record's value, or nothing for a short one.
std::optional<EventRecord> CheckRecord(const Bytes& record) {
  const auto decoded = DecodeEventRecord(record);
  if (record.size() < kEventRecordSize) {
    Check(!decoded, "a short record decoded");
    return decoded;
  }
  Check(decoded.has_value(), "a whole record did not decode");
  Check(EncodeEventRecord(*decoded) == Bytes(record.begin(), record.begin() + kEventRecordSize),
        "the record does not encode back to its bytes: " + toHex(record));
  const auto line = FormatEventLine(*decoded);
  const auto temperature = EventTemperature(*decoded);
  const int type = record[1] >> 4;
  Check(decoded->type == type,
        "type " + std::to_string(type) + " decoded as " + std::to_string(decoded->type));
  Check(line.has_value() == (type >= 4 && type <= 13),
        "type " + std::to_string(type) + " and its line disagree");
  if (!line) {
    Check(!temperature, "a record without a line gave a temperature");
    return decoded;
  }
  const std::string& text = line->text;
  Check(IsUtf8(text), "a line that is not UTF-8: " + text);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, used = 0;
  Check(std::sscanf(text.c_str(), " %d-%d-%d  %d:%d:%d%n", &year, &month, &day, &hour, &minute, &second,
                    &used) == 6,
        "the line's date and time do not read: " + text);
  Check(year == 2000 + record[0] && month == (record[1] & 0x0F) && day == record[2] && hour == record[3] &&
            minute == record[4] && second == record[5],
        "the line's date and time are not the record's: " + text + " for " + toHex(record));
  if (temperature) {
    const int tenths = *temperature;
    Check(tenths == (record[6] + 256 * record[7]) * 2500 / 1024 - 500,
          "the temperature is not the record's reading: " + toHex(record));
    const std::string expected = std::to_string((tenths < 0 ? -tenths : tenths) / 10) + "," +
                                 std::to_string((tenths < 0 ? -tenths : tenths) % 10);
    Check(text.ends_with(expected), "the line's temperature is not " + std::to_string(tenths) + ": " + text);
    const std::size_t at = text.size() - expected.size();
    const bool signless = tenths / 10 == 127;  // the device's display leaves out blank and sign there
    Check(signless || (at >= 2 && text[at - 1] == (tenths < 0 ? '-' : '+') && text[at - 2] == ' '),
          "the line's temperature sign is wrong: " + text);
  }
  return decoded;
}

}  // namespace
}  // namespace kx5::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx5;
  using namespace kx5::fuzz;
  FuzzInput in(data, size);
  const Bytes header = in.bytes(in.upTo(3));
  LocalDateTime now;
  now.year = 2000 + in.byte();
  now.month = in.upTo(12);
  now.day = in.upTo(31);
  now.hour = in.upTo(23);
  now.minute = in.upTo(59);
  now.second = in.upTo(59);
  const LogHeader h = FormatLogHeader(header, now);
  const int announced = header.size() >= 2 ? header[0] + 256 * header[1] : 0;
  Check(h.recordCount == std::min(announced, kMaxLogBytes) / static_cast<int>(kEventRecordSize),
        "the header counts " + std::to_string(h.recordCount) + " records for " + std::to_string(announced) +
            " bytes");
  Check(h.lines.size() == 5 && h.lines[2].text == " " + std::to_string(h.recordCount) + " zdarzeń w pamięci",
        "the header's count line");

  std::vector<EventRecord> records;
  int lines = 0;
  while (!in.empty()) {
    // The last record may come short; each is its exact size on the heap.
    const Bytes bytes = in.bytes(kEventRecordSize);
    if (const auto record = CheckRecord(bytes)) {
      lines += FormatEventLine(*record) ? 1 : 0;
      records.push_back(*record);
    }
  }
  const std::string csv = LogCsv(records);
  std::size_t rows = 0;
  for (std::size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2) ++rows;
  Check(IsUtf8(csv), "the CSV table is not UTF-8");
  Check(rows == static_cast<std::size_t>(lines) + 1 && csv.ends_with("\r\n"),
        std::to_string(rows) + " CSV rows for " + std::to_string(lines) + " lines");
  return 0;
}
