#include "eventlog/DownloadedLog.h"

#include "eventlog/LogFormat.h"

namespace kx5 {

bool DownloadedLog::Partial() const { return announced >= 0 && (!ended || received < announced); }

std::string DownloadedLog::PartialNote() const {
  if (!Partial()) return {};
  return "Rejestr niepełny: odebrano " + std::to_string(received) + " z " + std::to_string(announced) +
         " zdarzeń";
}

std::vector<TextLine> DownloadedLog::Lines() const {
  std::vector<TextLine> out;
  for (const std::string& line : header) out.push_back({line, clBlack});
  for (const EventRecord& record : records)
    if (auto line = FormatEventLine(record)) out.push_back(std::move(*line));
  // The end line takes the colour of the line before it, as in the view.
  if (ended) out.push_back({kLogEndLine, out.empty() ? clBlack : out.back().color});
  if (Partial()) out.push_back({" " + PartialNote(), clRed});
  return out;
}

}  // namespace kx5
