/*
 * Formats the log's header and records as coloured text lines. The event type indexes one table
 * that settles the wording, the colour and whether the reading counts as a temperature, so
 * FormatEventLine and EventTemperature agree on which types carry one. Temperatures stay integers
 * in tenths until they are printed.
 */
#include "eventlog/LogFormat.h"

#include <array>
#include <cstdio>

namespace kx5 {

namespace {

constexpr int kYearBase = 2000;
constexpr char kCountSuffix[] = " zdarzeń w pamięci";
constexpr int kAsterisks = 73;

struct EventKind {
  const char* text;
  bool temperature;
  Color color;
};

// Indexed by the event type; null text: the type has no line.
constexpr std::array<EventKind, 16> kEventKinds{{
    {nullptr, false, clBlack},
    {nullptr, false, clBlack},
    {nullptr, false, clBlack},
    {nullptr, false, clBlack},
    {"       Zapis cykliczny temperatury  ", true, clBlack},
    {"  Start urządzenia ", false, clBlack},
    {"  Zestawienie łącza GSM ", false, clBlack},
    {"  Brak 230V ", false, clRed},
    {"  Powrót 230V ", false, clGreen},
    {"  Bateria rozładowana ", false, clRed},
    {"  Bateria naładowana ", false, clGreen},
    {"  Alarm!, Wysoka temperatura ", true, clRed},
    {"  Powrót do normy temperatury ", true, clGreen},
    {"  Alarm!, Niska temperatura ", true, clBlue},
    {nullptr, false, clBlack},
    {nullptr, false, clBlack},
}};

// A leading "0" below 10; larger values are written in full.
std::string TwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string FourDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04d", value);
  return buffer;
}

}  // namespace

LogHeader FormatLogHeader(const Bytes& header, const LocalDateTime& now) {
  LogHeader out;
  // Low byte first: 0xC0 0x16 is 5824 bytes, hence 728 records. A header under 2 bytes counts as
  // size 0, and a size above the cap comes down to 32760 bytes, or 4095 records.
  const int size = header.size() >= kLogHeaderSize ? header[0] + 256 * header[1] : 0;
  out.gaugeMaximum = size > kMaxLogBytes ? kMaxLogBytes : size;
  const int count = out.gaugeMaximum / static_cast<int>(kEventRecordSize);
  out.recordCount = count;
  const std::string date = FourDigits(now.year) + "-" + TwoDigits(now.month) + "-" + TwoDigits(now.day);
  const std::string time = TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
  for (const std::string& text :
       {" Wydruk zdarzeń z dnia :  " + date, " Godzina wydruku zdarzeń : " + time,
        " " + std::to_string(count) + kCountSuffix, " " + std::string(kAsterisks, '*'), std::string(" ")})
    out.lines.push_back({text, clBlack});
  return out;
}

int EventTemperatureTenths(std::uint16_t reading) {
  // The product stays below 164 million, so 32 bits hold it. A reading of 293 gives 715, and less
  // 500 that is 215, or 21,5 degrees; 0 gives -500, the lowest result.
  const std::int32_t m = static_cast<std::int32_t>(reading) * 2500 / 1024;
  return m - 500;
}

std::optional<int> EventTemperature(const EventRecord& record) {
  if (!kEventKinds[record.type & 0x0F].temperature) return std::nullopt;
  return EventTemperatureTenths(record.reading);
}

std::string FormatEventTemperature(std::uint16_t reading) {
  const std::int32_t t = EventTemperatureTenths(reading);
  // The digits come from the magnitude because -5 % 10 is -5, which would put a minus after the
  // comma. The sign is added from t, since a whole part of 0 cannot show it.
  const std::int32_t magnitude = t < 0 ? -t : t;
  const std::string whole = std::to_string(magnitude / 10);
  const std::string number = whole + "," + std::to_string(magnitude % 10);
  // The device's display leaves blank and sign out at exactly 127 degrees.
  if (magnitude / 10 == 127) return number;
  return std::string(" ") + (t < 0 ? "-" : "+") + number;
}

std::optional<TextLine> FormatEventLine(const EventRecord& r) {
  // The mask keeps the index inside the 16 entries even for a record built with a larger type.
  const EventKind& kind = kEventKinds[r.type & 0x0F];
  if (!kind.text) return std::nullopt;
  std::string line = " " + std::to_string(kYearBase + r.year) + "-" + TwoDigits(r.month) + "-" +
                     TwoDigits(r.day) + "  " + TwoDigits(r.hour) + ":" + TwoDigits(r.minute) + ":" +
                     TwoDigits(r.second) + kind.text;
  if (kind.temperature) line += FormatEventTemperature(r.reading);
  return TextLine{line, kind.color};
}

}  // namespace kx5
