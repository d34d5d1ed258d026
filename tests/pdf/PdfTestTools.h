#pragma once

#include <filesystem>
#include <string>

namespace kx5::pdf::test {

// A fresh folder under the system temp folder, removed with its contents.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

struct ToolResult {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr
};

// qpdf and pdftotext, which read a PDF back, and python3 are Linux programs: the suites built for Windows
// and run under wine have neither, and skip the tests that need them.
bool PdfToolsAvailable();
#define KX5_NEEDS_PDF_TOOLS()                 \
  if (!::kx5::pdf::test::PdfToolsAvailable()) \
  GTEST_SKIP() << "the Linux tools qpdf, pdftotext, python3 are not at hand"

// Runs a shell command and collects its output.
ToolResult RunTool(const std::string& command);

// "qpdf --check": exit 0 means no errors and no warnings.
ToolResult QpdfCheck(const std::filesystem::path& file);

// Text of the file as pdftotext extracts it (UTF-8).
std::string PdfToText(const std::filesystem::path& file);

// Collapses every run of white space to one blank and trims the ends.
std::string SquashSpaces(const std::string& text);

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& bytes);

}  // namespace kx5::pdf::test
