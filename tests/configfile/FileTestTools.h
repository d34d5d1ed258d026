/*
 * Gives a test a folder that lives as long as its ScratchDir, and reads and writes whole files in
 * binary. Names are UTF-8 strings throughout, so the result of file() goes straight to ReadWhole,
 * WriteWhole or a queued dialog answer.
 */
#pragma once
// A scratch folder per test and whole-file helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/Bytes.h"
#include "platform/FileAccess.h"

namespace kx5::test {

class ScratchDir {
 public:
  // Construct it only inside a running test: current_test_info() is null elsewhere. The random
  // suffix keeps parallel runs of one test apart.
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("kx5-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(std::random_device{}()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  // A UTF-8 name, as the program passes file names.
  std::string file(const std::string& name) const { return PathToUtf8(path_ / PathFromUtf8(name)); }

 private:
  std::filesystem::path path_;
};

// A file that cannot be opened gives empty Bytes, just like an empty file.
inline Bytes ReadWhole(const std::string& name) {
  std::ifstream in(PathFromUtf8(name), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteWhole(const std::string& name, const Bytes& bytes) {
  std::ofstream out(PathFromUtf8(name), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kx5::test
