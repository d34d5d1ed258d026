#include "services/LogFiles.h"

#include <algorithm>
#include <exception>

#include "eventlog/LogCsv.h"
#include "eventlog/LogView.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1250.h"
#include "services/Messages.h"

namespace kx5 {

namespace {
std::string ToCp1250(const std::string& utf8) {
  const Bytes bytes = EncodeCp1250Lossy(utf8);  // "?" for what the code page lacks, as in the text file
  return std::string(bytes.begin(), bytes.end());
}
}  // namespace

pdf::PdfLogLines SplitForPdf(const std::vector<TextLine>& view, const std::vector<std::string>& header,
                             const std::string& partialNote) {
  pdf::PdfLogLines out;
  const bool headed = !header.empty() && view.size() >= header.size() &&
                      std::equal(header.begin(), header.end(), view.begin(),
                                 [](const std::string& h, const TextLine& line) { return h == line.text; });
  const std::size_t headingCount = headed ? header.size() : 0;
  for (std::size_t i = 0; i < view.size(); ++i) {
    (i < headingCount ? out.heading : out.body).push_back(ToCp1250(view[i].text));
    (i < headingCount ? out.headingColors : out.bodyColors).push_back(view[i].color);
  }
  if (!partialNote.empty()) {
    out.heading.push_back(ToCp1250(" " + partialNote));
    out.headingColors.push_back(clRed);
  }
  return out;
}

std::string SavedText(const std::string& saved, const std::string& partialNote) {
  return partialNote.empty() ? saved : saved + "\n\n" + partialNote;
}

bool WriteLogText(const std::string& file, const std::vector<TextLine>& view) {
  try {
    return WriteFileAtomically(file, LogTextFile(view));
  } catch (const std::exception&) {
    return false;  // a name the file system refuses is a failed write like any other
  }
}

bool WriteLogPdf(const std::string& file, const std::vector<TextLine>& view,
                 const std::vector<std::string>& header, const std::string& partialNote, std::string& why) {
  try {
    return pdf::ExportLogPdf(file, SplitForPdf(view, header, partialNote), &why);
  } catch (const std::exception& error) {
    why = error.what();
    return false;
  }
}

bool WriteLogCsv(const std::string& file, const std::vector<EventRecord>& records,
                 const std::string& partialNote, std::string& why) {
  try {
    return WriteFileAtomically(file, LogCsv(records, partialNote), &why);
  } catch (const std::exception& error) {
    why = error.what();
    return false;
  }
}

std::string WriteFailedText(const std::string& why) {
  return why.empty() ? std::string(kWriteFailed) : std::string(kWriteFailed) + ": " + why;
}

}  // namespace kx5
