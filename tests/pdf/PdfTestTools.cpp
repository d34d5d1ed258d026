/*
 * Runs the external PDF tools through a shell pipe and gives the tests scratch folders and
 * byte-exact file access. RunTool is the base: the qpdf, pdftotext and availability helpers each
 * build a command line and read the exit code or output it returns. Tests that need the tools ask
 * for their availability first and skip when they are missing.
 */
#include "PdfTestTools.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kx5::pdf::test {

namespace {
std::string Quote(const std::filesystem::path& file) { return "'" + file.string() + "'"; }
}  // namespace

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("kx5-pdf-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Gives the owner's rights on the folder back first, in case a test took them away. The
  // error_code overloads keep the destructor from throwing.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ignored);
  std::filesystem::remove_all(path_, ignored);
}

ToolResult RunTool(const std::string& command) {
  ToolResult result;
#ifdef _WIN32
  std::FILE* pipe = ::_popen((command + " 2>&1").c_str(), "r");
#else
  std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
#endif
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buffer;
  std::size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.Output.append(buffer.data(), got);
  }
#ifdef _WIN32
  result.ExitCode = ::_pclose(pipe);
#else
  const int status = ::pclose(pipe);
  // pclose returns a wait status, not the exit code: on Linux exit 3 arrives as 768. A command
  // ended by a signal counts as -1.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  return result;
}

bool PdfToolsAvailable() {
#ifdef _WIN32
  // Static, so the probe runs once per process and not for every test.
  static const bool available = RunTool("qpdf --version").ExitCode == 0;
  return available;
#else
  return true;  // a dependency of the build: a missing tool fails the tests
#endif
}

ToolResult QpdfCheck(const std::filesystem::path& file) { return RunTool("qpdf --check " + Quote(file)); }

std::string PdfToText(const std::filesystem::path& file) {
  const ToolResult result = RunTool("pdftotext -enc UTF-8 " + Quote(file) + " -");
  // Error messages share Output with the text, so without this throw they could pass for the PDF's
  // contents.
  if (result.ExitCode != 0) throw std::runtime_error("pdftotext failed: " + result.Output);
  return result.Output;
}

std::string SquashSpaces(const std::string& text) {
  std::istringstream words(text);
  std::string word, squashed;
  while (words >> word) squashed += (squashed.empty() ? "" : " ") + word;
  return squashed;
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace kx5::pdf::test
