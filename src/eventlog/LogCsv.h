#pragma once
// The event log as a CSV table for spreadsheets, built from the records
// themselves rather than from the (editable) view.
#include <string>
#include <vector>

#include "platform/Bytes.h"

namespace kx5 {

// A header row "time,event,text,temperature", then one row per record that has
// a line: the time stamp as ISO 8601 local time, the event type, the line's
// text without its leading and trailing blanks, and the temperature with a
// decimal point (empty for types without one). UTF-8, quoted as RFC 4180
// wants, every row ended by CR LF.
std::string LogCsv(const std::vector<Bytes>& records);

// One field as RFC 4180 wants it: in quotes, with quotes doubled, when it holds
// a comma, a quote, CR or LF; as it is otherwise.
std::string CsvField(const std::string& field);

}  // namespace kx5
