/*
 * Checks which firmware files are accepted, and that a refusal shows the right messages and beeps
 * while leaving the caller's image untouched. Each case writes its bytes to one temporary file,
 * which the next case overwrites, and loads it with a fresh host so that messages and beeps do not
 * add up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "configfile/ConfigFile.h"
#include "maintenance/FirmwareFile.h"
#include "support/FakeHost.h"

namespace kx5 {
namespace {

namespace fs = std::filesystem;

// A file of `size` bytes: the tag, a payload, and a right check byte.
Bytes GoodFile(std::size_t size) {
  Bytes b{'n', 'f', 'r'};
  // Stops one byte short to leave room for the check byte; size 4 therefore gives a tag and check
  // byte with no payload.
  for (std::size_t i = 3; i + 1 < size; ++i) b.push_back(static_cast<std::uint8_t>(i * 7));
  b.push_back(XorCheck(b));
  return b;
}

TEST(LoadAndCheckFirmware, TagCheckByteAndSizeDecideWithTheirMessages) {
  Bytes badTag = GoodFile(10);
  badTag[0] = 't';
  // The check byte is computed again so that the tag is the only thing wrong.
  badTag.back() = XorCheck(Bytes(badTag.begin(), badTag.end() - 1));
  Bytes badCheck = GoodFile(10);
  badCheck[5] ^= 1;
  Bytes both = badCheck;
  // 'f' to 'c' changes the XOR by 0x05 and the earlier flip by 0x01; together 0x04, so the check
  // byte still fails.
  both[1] = 'c';
  const std::string kTag = "Zly format pliku", kCheck = "Bląd CRC pliku konfiguracji";
  const struct {
    const char* what;
    Bytes file;
    bool ok;
    std::vector<std::string> messages;
    std::size_t beeps;
  } cases[] = {
      {"good", GoodFile(200), true, {}, 0},
      {"smallest", GoodFile(5), true, {}, 0},
      {"largest", GoodFile(65535), true, {}, 0},
      {"wrong tag", badTag, false, {kTag}, 0},
      {"wrong check byte", badCheck, false, {kCheck}, 1},
      {"both wrong", both, false, {kTag, kCheck}, 1},
      {"no payload", GoodFile(4), false, {kTag}, 0},
      {"empty", {}, false, {kTag}, 0},
      {"too large for 16 bits", GoodFile(65536), false, {kTag}, 0},
  };
  const fs::path path = fs::temp_directory_path() / "kx5-firmware-check.nfr";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // load.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(c.file.data()), static_cast<std::streamsize>(c.file.size()));
    test::VirtualLoop loop;
    test::FakeHost host(loop);
    Bytes image{1, 2, 3};
    EXPECT_EQ(LoadAndCheckFirmware(path.string(), host, image), c.ok);
    EXPECT_EQ(host.texts(), c.messages);
    EXPECT_EQ(host.beeps.size(), c.beeps);
    EXPECT_EQ(image, c.ok ? c.file : Bytes({1, 2, 3}));
  }
  fs::remove(path);
}

TEST(LoadAndCheckFirmware, MissingFileIsReportedAsAnError) {
  test::VirtualLoop loop;
  test::FakeHost host(loop);
  Bytes image;
  EXPECT_THROW(LoadAndCheckFirmware("/nonexistent/kx5.nfr", host, image), std::runtime_error);
}

}  // namespace
}  // namespace kx5
