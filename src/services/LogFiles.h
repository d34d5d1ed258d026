#pragma once
// The event log's files, the same from the window and from kx5ctl: the text file
// of the view's lines, the PDF of them and the CSV table of the records, each
// written whole or not at all, and the message that says it was saved.
#include <string>
#include <vector>

#include "eventlog/EventRecord.h"
#include "pdf/PdfLogExport.h"
#include "platform/Host.h"

namespace kx5 {

inline constexpr char kLogTextSaved[] = "Zapisano plik historii";
inline constexpr char kLogPdfSaved[] = "Zapisano plik PDF";
inline constexpr char kLogCsvSaved[] = "Zapisano plik CSV";

// The download's header lines head the document while they still open the view
// as the download put them there; every other line, edits included, is the body.
// A partial log says so on the first page too.
pdf::PdfLogLines SplitForPdf(const std::vector<TextLine>& view, const std::vector<std::string>& header,
                             const std::string& partialNote);

// The saved message, and under it the note of a partial log: the file says so as well.
std::string SavedText(const std::string& saved, const std::string& partialNote);

// Each false when the file could not be written (a name the file system refuses
// included); the PDF and the CSV say why in `why`.
bool WriteLogText(const std::string& file, const std::vector<TextLine>& view);
bool WriteLogPdf(const std::string& file, const std::vector<TextLine>& view,
                 const std::vector<std::string>& header, const std::string& partialNote, std::string& why);
bool WriteLogCsv(const std::string& file, const std::vector<EventRecord>& records,
                 const std::string& partialNote, std::string& why);

// "Błąd zapisu", with the reason when there is one.
std::string WriteFailedText(const std::string& why);

}  // namespace kx5
