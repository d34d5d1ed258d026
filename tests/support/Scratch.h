#pragma once
// A scratch folder of its own for the files one test reads and writes, removed with it.
// Its name holds the process and a count, so tests running at once never share one.
#include <filesystem>
#include <string>

#include "platform/FileAccess.h"

#if defined(_WIN32)
#include <process.h>
#define KX5_TEST_PID _getpid
#else
#include <unistd.h>
#define KX5_TEST_PID ::getpid
#endif

namespace kx5::test {

struct ScratchFolder {
  explicit ScratchFolder(const std::string& prefix = "kx5-scratch")
      : path(std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(KX5_TEST_PID()) + "-" + std::to_string(counter++))) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  // A file in the folder by its UTF-8 name, as the program passes file names.
  std::string file(const std::string& name) const { return PathToUtf8(path / PathFromUtf8(name)); }

  const std::filesystem::path path;
  static inline int counter = 0;
};

}  // namespace kx5::test
