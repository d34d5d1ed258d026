#include "eventlog/LogCsv.h"

#include "eventlog/LogFormat.h"

namespace kx5 {

namespace {

constexpr char kRowEnd[] = "\r\n";

void AppendTwoDigits(std::string& out, int value) {
  if (value < 10) out += '0';
  out += std::to_string(value);
}

// The device's own time, without a zone: it keeps local time and says nothing of its offset.
// A blank between date and time: spreadsheets read that as a date and time.
void AppendTime(std::string& out, const EventRecord& r) {
  out += std::to_string(2000 + r.year);
  out += '-';
  AppendTwoDigits(out, r.month);
  out += '-';
  AppendTwoDigits(out, r.day);
  out += ' ';
  AppendTwoDigits(out, r.hour);
  out += ':';
  AppendTwoDigits(out, r.minute);
  out += ':';
  AppendTwoDigits(out, r.second);
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Tenths of a degree as "21,5", "-0,5" or "-2,0": the decimal comma a Polish spreadsheet reads as a number.
std::string Degrees(int tenths) {
  const int magnitude = tenths < 0 ? -tenths : tenths;
  return (tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
}

}  // namespace

std::string CsvField(const std::string& field) {
  if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

std::string LogCsv(const std::vector<EventRecord>& records, const std::string& partialNote) {
  std::string out = kCsvByteOrderMark;
  // First, where a reader opening the table sees it.
  if (!partialNote.empty()) out += CsvField(partialNote) + kRowEnd;
  out += "time;event;text;temperature";
  out += kRowEnd;
  out.reserve(records.size() * 80 + out.size());
  for (const EventRecord& r : records) {
    // Types without a line are no events to the user: the view leaves them out too.
    const auto line = FormatEventLine(r);
    if (!line) continue;
    AppendTime(out, r);
    out += kCsvSeparator;
    out += std::to_string(r.type);
    out += kCsvSeparator;
    out += CsvField(Trimmed(line->text));
    out += kCsvSeparator;
    if (const auto tenths = EventTemperature(r)) out += Degrees(*tenths);
    out += kRowEnd;
  }
  return out;
}

}  // namespace kx5
