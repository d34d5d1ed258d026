#pragma once
// A download of the event log as a value: the header lines it opened with, the
// records as decoded, how many the header announced and how many came, and
// whether its end came. The window's log group and kx5ctl read the same value.
#include <string>
#include <vector>

#include "eventlog/EventRecord.h"
#include "platform/Host.h"

namespace kx5 {

// The line that ends a log the device sent to its end.
inline constexpr char kLogEndLine[] = " Koniec historii";

struct DownloadedLog {
  std::vector<std::string> header;  // the header lines that opened the view
  // A reply shorter than a record is no record and is not kept (it still counts as received).
  std::vector<EventRecord> records;
  int announced = -1;  // by the header; -1 before one came
  int received = 0;
  bool ended = false;  // its end reply came

  // A download began (its header came) but the log did not arrive whole: it was
  // cut off (STOP, a lost link) or ended with fewer records than announced.
  bool Partial() const;
  // "Rejestr niepełny: odebrano 128 z 728 zdarzeń"; empty when the log is whole or none came.
  std::string PartialNote() const;
  // As it came: its header lines, a line per record that has one, " Koniec historii" when
  // it ended, and the note of a partial log.
  std::vector<TextLine> Lines() const;
};

}  // namespace kx5
