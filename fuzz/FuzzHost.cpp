#include "FuzzHost.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "FuzzInput.h"

namespace kx5::fuzz {

std::string ScratchFile(const char* name) {
  return (std::filesystem::temp_directory_path() / ("kx5-fuzz-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Check(out.good(), "cannot write the scratch file " + path);
}

}  // namespace kx5::fuzz
