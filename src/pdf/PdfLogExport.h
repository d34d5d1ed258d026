#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Color.h"

namespace kx5::pdf {

// Exports an event log as an A4 portrait PDF: each header line as a heading,
// each other line as a body paragraph. The lines are Windows-1250 bytes; the
// fonts carry a Windows-1250 encoding so that Polish letters read right.
// The file is replaced only when complete. Returns false, with a message in
// error if given, when the log does not fit in the writer's page limit or
// the file cannot be written; an existing file is then left untouched.
bool ExportLogPdf(const std::filesystem::path& path, const std::vector<std::string>& headerLines,
                  const std::vector<std::string>& bodyLines, std::string* error = nullptr);

// The log's lines with the colours the view gives them (black past the end of a colour list).
struct PdfLogLines {
  std::vector<std::string> heading, body;  // Windows-1250
  std::vector<Color> headingColors, bodyColors;
};
bool ExportLogPdf(const std::filesystem::path& path, const PdfLogLines& lines, std::string* error = nullptr);

}  // namespace kx5::pdf
