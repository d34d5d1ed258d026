/*
 * Gives a fuzz target one file path to refill with each input, so that a loader taking a file name
 * can be fuzzed.
 */
#include "FuzzHost.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "FuzzInput.h"

namespace kx5::fuzz {

namespace {
// The scratch files, removed when the program ends.
struct ScratchFiles {
  std::vector<std::filesystem::path> paths;
  ~ScratchFiles() {
    std::error_code ignored;
    // With an error code a failed removal does not throw out of the destructor.
    for (const auto& path : paths) std::filesystem::remove(path, ignored);
  }
};
}  // namespace

std::string ScratchFile(const char* name) {
  static ScratchFiles files;
  // The process id keeps fuzzers running side by side off each other's files.
  const auto path =
      std::filesystem::temp_directory_path() / ("kx5-fuzz-" + std::to_string(::getpid()) + "-" + name);
  files.paths.push_back(path);
  return path.string();
}

void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
  // Truncating drops the tail of a longer earlier input.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(out.good(), "cannot write the scratch file " + path);
}

}  // namespace kx5::fuzz
