#pragma once
// The event log as a CSV table for spreadsheets, built from the decoded records
// themselves rather than from the (editable) view.
//
// Written for a spreadsheet set to Polish, which reads a comma as the decimal
// separator and so splits rows on semicolons: a UTF-8 byte-order mark (without
// it the Polish letters are read in the system's code page), fields separated
// by ";", temperatures with a decimal comma so that they read as numbers.
#include <string>
#include <vector>

#include "eventlog/EventRecord.h"

namespace kx5 {

inline constexpr char kCsvByteOrderMark[] = "\xEF\xBB\xBF";
inline constexpr char kCsvSeparator = ';';

// The byte-order mark, then the note of a partial log in a row of its own when
// there is one, a header row "time;event;text;temperature", and one row per
// record that has a line: the time stamp as local date and time
// ("2025-11-14 08:00:05"), the event type, the line's text without its leading
// and trailing blanks, and the temperature ("21,5"; empty for types without one).
// Quoted as RFC 4180 wants, every row ended by CR LF.
std::string LogCsv(const std::vector<EventRecord>& records, const std::string& partialNote = {});

// One field as RFC 4180 wants it: in quotes, with quotes doubled, when it holds
// the separator, a quote, CR or LF; as it is otherwise.
std::string CsvField(const std::string& field);

}  // namespace kx5
