#include <gtest/gtest.h>

#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

// Every control whose use depends on the window's state, in every state, reached as a
// user reaches it. A row's marks are its columns: "+" usable, "-" not. The columns:
// logged out (at start), logged in (after the first status reply), reading the
// configuration, downloading the log, STOP pressed, logged out again ("ROZŁĄCZ").
TEST(WindowStates, EachStateLeavesItsControlsUsableAndNoOthers) {
  test::MainBench b;
  b.start();
  TMain& m = *b.main;
  const struct {
    Control& control;
    const char* usable;
  } table[] = {
      {m.ButtonCom, "++++++"},
      {m.ComCombo, "+----+"},
      {m.Edit_haslo, "+--+-+"},
      {m.Button_polacz, "+----+"},
      {m.Button_rozlacz, "-++++-"},
      {m.SpeedButton1, "++++++"},
      {m.SpeedButton2, "++++++"},
      {m.Odczyt1, "++++++"},
      {m.Zapis1, "++++++"},
      {m.Icon_get, "-+--+-"},
      {m.Icon_put, "-+--+-"},
      {m.Pobierz1, "-++-+-"},
      {m.Zapisz1, "-++-+-"},
      {m.Button_zmiana_hasla, "-++-+-"},
      {m.ButtonRestart, "-++-+-"},
      {m.ButtonResetlimit, "-++-+-"},
      {m.ButtonZegar, "-++-+-"},
      {m.ButtonKonfig, "+++-++"},
      {m.ButtonFirmware, "+++-++"},
      {m.log.ButtonPobierz, "-++-+-"},
      {m.log.ButtonSTOP, "-++++-"},
      {m.log.ButtonKasuj, "-++-+-"},
      {m.log.ButtonCLR, "-++-+-"},
      {m.log.Button1, "++++++"},
      {m.log.ButtonZapisz, "-++-+-"},
      {m.log.ButtonEksportPdf, "-++-+-"},
      {m.log.ButtonEksportCsv, "-++-+-"},
  };
  std::vector<std::string> seen(std::size(table));
  const auto look = [&] {
    for (std::size_t i = 0; i < std::size(table); ++i) seen[i] += table[i].control.enabled() ? '+' : '-';
  };

  look();
  ASSERT_TRUE(b.login());
  ASSERT_TRUE(b.loop.runUntil([&] { return m.Icon_get.enabled() && !m.ExchangePending(); }, 3s));
  look();
  b.loop.post(1s, look);  // the read's replies are still coming then
  m.Icon_get.Click();
  ASSERT_EQ(m.TransferReport().outcome, Outcome::Done);
  ASSERT_EQ(seen.front().size(), 3u) << "the look during the read";
  for (int i = 0; i < 200; ++i) b.device.logRecords.push_back({0x18, 0x13, 5, 14, 7, 0, 0x25, 0x01});
  m.log.ButtonPobierz.Click();
  look();
  m.log.ButtonSTOP.Click();
  look();
  ASSERT_TRUE(b.loop.runUntil([&] { return !m.log.ButtonSTOP.enabled(); }, 5s));  // the device stopped
  m.Button_rozlacz.Click();
  look();

  for (std::size_t i = 0; i < std::size(table); ++i)
    EXPECT_EQ(seen[i], table[i].usable) << table[i].control.name();
}

}  // namespace
}  // namespace kx5
