// The line under the window: a configuration saved to a file says where, and nothing said of a
// device outlives the connection to it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;
namespace fs = std::filesystem;

TEST(StatusLineTest, ASavedConfigurationSaysWhereAndADisconnectLeavesNothingStale) {
  MainBench b;
  b.start();
  TMain& m = *b.main;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("kx5-statusline-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string file = (folder / "serwis.ncf").string();
  for (Control* save : {&m.SpeedButton1, &m.Zapis1}) {
    // Emptied before each save, or the text left by the first control would pass for the second's.
    m.PasekStanu.setText({});
    b.host.fileAnswers = {file};
    save->Click();
    EXPECT_EQ(m.PasekStanu.text(), "Zapisano: " + file) << save->name();
    EXPECT_TRUE(fs::exists(file));
  }
  fs::remove_all(folder);

  const struct {
    // Each ending takes the bench as its argument and captures nothing, so a plain function
    // pointer can hold it.
    const char* what;
    void (*end)(MainBench&);
  } ends[] = {
      {"ROZŁĄCZ", [](MainBench& t) { t.main->Button_rozlacz.Click(); }},
      {"the port lost",
       [](MainBench& t) {
         t.port.close();
         t.port.onFailure("Urządzenie odłączone");
       }},
  };
  for (const auto& e : ends) {
    // Both endings log the window out, so each needs a new bench with its own login and read.
    MainBench t;
    t.start();
    ASSERT_TRUE(t.login());
    ASSERT_TRUE(t.loop.runUntil([&] { return t.main->Icon_get.enabled(); }, 3s));
    t.main->Icon_get.Click();
    // The line must hold a text first; otherwise finding it empty after the ending would prove
    // nothing.
    ASSERT_FALSE(t.main->PasekStanu.text().empty()) << "a read says what it kept";
    e.end(t);
    EXPECT_EQ(t.main->PasekStanu.text(), "") << e.what;
  }
}

}  // namespace
}  // namespace kx5
