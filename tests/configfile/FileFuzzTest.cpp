/*
 * Checks how the configuration reader copes with damaged files. A bench window saves a good file,
 * Mutate derives one damaged copy per seed, and the copies go either straight to ParseConfigFile
 * or through the window's open button. A refused file must leave the window as it was; an accepted
 * one must rebuild to the bytes it came from. Each round seeds its own generator, so the seed
 * printed on a failure is enough to repeat that round.
 */
#include <gtest/gtest.h>

#include <random>

#include "config/ConfigFields.h"
#include "configfile/ConfigFile.h"
#include "configfile/FileTestTools.h"
#include "configfile/WindowSnapshot.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using test::MainBench;

Bytes Sealed(Bytes body) {
  body.push_back(XorCheck(body.data(), body.size()));
  return body;
}

// A damaged copy of `good`: cut, bytes changed, bytes added, or a length byte changed.
Bytes Mutate(const Bytes& good, std::mt19937& rng) {
  // n must be at least 1, because n - 1 would wrap around on zero. Callers therefore pass size() +
  // 1 or test for an empty body first.
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  auto byte = [&] { return static_cast<std::uint8_t>(pick(256)); };
  // The old check byte is dropped here and a new last byte is added at the end, so the result
  // always holds at least one byte.
  Bytes body(good.begin(), good.end() - 1);
  switch (pick(4)) {
    case 0:
      body.resize(pick(body.size() + 1));
      break;
    case 1:
      for (std::size_t n = 1 + pick(4); n > 0 && !body.empty(); --n) body[pick(body.size())] = byte();
      break;
    case 2:
      for (std::size_t n = 1 + pick(8); n > 0; --n)
        body.insert(body.begin() + static_cast<std::ptrdiff_t>(pick(body.size() + 1)), byte());
      break;
    default:
      if (body.size() > 3) body[3] = byte();  // the first counted string's length
      break;
  }
  if (pick(2) == 0) return Sealed(body);  // a right check byte lets the damage reach the decoder
  body.push_back(byte());
  return body;
}

TEST(FileFuzzTest, DamagedFilesNeverReadPastTheirEnd) {
  MainBench b;
  b.start();
  ConfigView& view = b.main->config;
  for (const FieldMeta& f : ConfigFields())
    if (f.kind == FieldKind::Text) view.control(f.control).setText("ab");
  view.inputRows[0].on.setText(std::string(30, 'z'));
  view.DecodeNotifyMatrix(Bytes(16, 0x5A));
  test::ScratchDir dir;
  b.host.fileAnswers.push_back(dir.file("good.ncf"));
  b.main->SpeedButton1.Click();
  const Bytes good = test::ReadWhole(dir.file("good.ncf"));
  ASSERT_GT(good.size(), 77u);

  int accepted = 0, refused = 0;
  for (unsigned seed = 1; seed <= 4000; ++seed) {
    std::mt19937 rng(seed);
    const Bytes file = Mutate(good, rng);
    // Exactly the file's bytes on the heap: any read past them is caught in the sanitizer build.
    auto* exact = new std::uint8_t[file.size() + (file.empty() ? 1 : 0)];
    std::copy(file.begin(), file.end(), exact);
    const auto fields = ParseConfigFile(exact, file.size());
    delete[] exact;
    if (!fields) {
      ++refused;
      continue;
    }
    ++accepted;
    // What was decoded is the file's own bytes: building it again gives the same start.
    Bytes rebuilt = BuildConfigFile(*fields);
    // The size assertion has to come before std::equal, which takes its length from rebuilt and
    // would run past a shorter file. Bytes left over after the last field are allowed.
    rebuilt.pop_back();
    ASSERT_LE(rebuilt.size(), file.size() - 1) << seed;
    EXPECT_TRUE(std::equal(rebuilt.begin() + 3, rebuilt.end(), file.begin() + 3)) << seed;
    EXPECT_GE((*fields)[25].size(), 16u) << seed;
  }
  // Both outcomes must occur, or one branch of the loop would have proved nothing.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

TEST(FileFuzzTest, DamagedFilesOpenWholeOrNotAtAll) {
  MainBench b;
  b.start();
  test::ScratchDir dir;
  b.host.fileAnswers.push_back(dir.file("good.ncf"));
  b.main->SpeedButton1.Click();
  const Bytes good = test::ReadWhole(dir.file("good.ncf"));
  const std::string path = dir.file("damaged.ncf");
  for (unsigned seed = 1; seed <= 300; ++seed) {
    std::mt19937 rng(seed);
    test::WriteWhole(path, Mutate(good, rng));
    // Taken anew each round, because a file accepted earlier has already changed the window.
    const auto before = test::Snapshot(*b.main);
    b.host.messages.clear();
    b.host.fileAnswers.push_back(path);
    b.main->SpeedButton2.Click();
    ASSERT_FALSE(b.host.messages.empty()) << seed;
    if (b.host.messages.back().icon == MsgIcon::Error) {
      EXPECT_EQ(test::Snapshot(*b.main), before) << seed;
    } else {
      EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Odczytano plik konfiguracji"}) << seed;
    }
  }
}

}  // namespace
}  // namespace kx5
