/*
 * Checks whole-file writing, size-limited reading and path conversion with names outside ASCII.
 * The fixture makes a new folder for each of its tests and removes it afterwards; the tests pass
 * UTF-8 strings to the functions under test and then look at the disk independently. A write has
 * to either replace the target completely or leave it as it was, with no extra file in the folder
 * in both cases.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"

namespace kx5 {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh folder whose name has Polish letters, as a technician's documents folder may.
struct PolishFolder : ::testing::Test {
  fs::path folder;
  std::string name;  // its UTF-8 name
  void SetUp() override {
    name = PathToUtf8(fs::temp_directory_path()) + "/kx5-Zażółć gęślą jaźń-" +
           std::to_string(std::random_device{}());
    folder = PathFromUtf8(name);
    fs::create_directories(folder);
  }
  void TearDown() override {
    // Cleanup errors are dropped, so a folder that cannot be removed does not fail the test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  // Reads with a plain stream instead of ReadRegularFile, so a fault there cannot hide one in the
  // writer.
  std::string Read(const std::string& file) const {
    std::ifstream in(PathFromUtf8(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Counts whatever is in the folder, so a temporary file left behind shows up as a second entry.
  std::size_t Entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  }
};

TEST_F(PolishFolder, WritesAndReplacesAFileByItsUtf8NameKeepingTheBytes) {
  const std::string file = name + "/konfiguracja łódź.ncf";
  // CR LF and every byte value pass unchanged: the files are binary to the writer.
  const std::string first = "linia 1\r\nlinia 2\r\n\x00\xB3\xFF"s;
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file, first, &error)) << error;
  EXPECT_EQ(Read(file), first);
  ASSERT_TRUE(WriteFileAtomically(file, "druga", &error)) << error;
  EXPECT_EQ(Read(file), "druga");
  EXPECT_EQ(Entries(), 1u) << "no temporary file is left beside it";

  FileReadError readError{};
  const auto read = ReadRegularFile(file, 100, readError);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(std::string(read->begin(), read->end()), "druga");
}

TEST_F(PolishFolder, AFailedWriteLeavesTheTargetAndNoTemporaryFile) {
  const std::string file = name + "/rejestr.txt";
  ASSERT_TRUE(WriteFileAtomically(file, "stary"));
  struct Case {
    const char* what;
    std::string target;
  } cases[] = {
      {"a missing folder", name + "/brak/rejestr.txt"},
      {"a folder in the way", name},
      {"no file name", ""},
  };
  // All three targets must fail with a message, and the file written earlier must keep its
  // contents.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(c.target, "nowy", &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  EXPECT_EQ(Read(file), "stary");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(PolishFolder, ReadsOnlyRegularFilesUpToTheLimit) {
  const std::string file = name + "/ąę.bin";
  ASSERT_TRUE(WriteFileAtomically(file, std::string(50, 'x')));
  FileReadError error{};
  // A file over the limit is cut, not refused: of 50 bytes the first 10 come back and the read
  // counts as successful.
  const auto cut = ReadRegularFile(file, 10, error);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->size(), 10u);

  // A folder and a missing file both give no data; only the error code tells them apart.
  EXPECT_FALSE(ReadRegularFile(name, 10, error).has_value());
  EXPECT_EQ(error, FileReadError::NotAFile);
  EXPECT_FALSE(ReadRegularFile(name + "/brak.bin", 10, error).has_value());
  EXPECT_EQ(error, FileReadError::CannotOpen);
}

TEST(Utf8Paths, RoundTrip) {
  const std::string name = "C:/Użytkownicy/Świętokrzyska/żółw.ncf";
  EXPECT_EQ(PathToUtf8(PathFromUtf8(name)), name);
  EXPECT_EQ(PathToUtf8(PathFromUtf8(name).filename()), "żółw.ncf");
}

}  // namespace
}  // namespace kx5
