#include <gtest/gtest.h>

#include "link/Commands.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

// Every control whose use depends on the window's state, in every state, reached as a
// user reaches it. A row's marks are its columns: "+" usable, "-" not. The columns:
// logged out (at start), logged in (after the first status reply), reading the
// configuration, downloading the log, STOP pressed, logged out again ("ROZŁĄCZ").
// While the configuration is read no other command of the device is usable; the
// log's file and exports need no device, and keep a log cut off by a logout.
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
      {m.Button_rozlacz, "-+-++-"},
      {m.SpeedButton1, "++++++"},
      {m.SpeedButton2, "++++++"},
      {m.Odczyt1, "++++++"},
      {m.Zapis1, "++++++"},
      {m.Icon_get, "-+--+-"},
      {m.Icon_put, "-+--+-"},
      {m.Pobierz1, "-+--+-"},
      {m.Zapisz1, "-+--+-"},
      {m.Button_zmiana_hasla, "-+--+-"},
      {m.ButtonRestart, "-+--+-"},
      {m.ButtonResetlimit, "-+--+-"},
      {m.ButtonZegar, "-+--+-"},
      {m.ButtonKonfig, "+++-++"},
      {m.ButtonFirmware, "++--++"},
      {m.log.ButtonPobierz, "-+--+-"},
      {m.log.ButtonSTOP, "-+-++-"},
      {m.log.ButtonKasuj, "-+--+-"},
      {m.log.ButtonCLR, "+++-++"},
      {m.log.Button1, "++++++"},
      {m.log.ButtonZapisz, "+++-++"},
      {m.log.ButtonEksportPdf, "+++-++"},
      {m.log.ButtonEksportCsv, "+++-++"},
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

// The device ignores one write twice, so the write stands still for 12 s. Whatever the
// user presses then, through a button or its shortcut, sends nothing then or later: what
// cannot run is off, and a command that is asked for anyway is refused with a beep and
// a word in the status bar; the same transfer pressed again adds nothing.
TEST(WindowStates, NothingPressedDuringAStalledWriteGoesOutThenOrLater) {
  test::MainBench b;
  b.start();
  TMain& m = *b.main;
  ASSERT_TRUE(b.login());
  ASSERT_TRUE(b.loop.runUntil([&] { return m.Icon_get.enabled() && !m.ExchangePending(); }, 3s));
  m.Icon_get.Click();  // the device's configuration is known: the write asks for no copy first
  ASSERT_EQ(m.TransferReport().outcome, Outcome::Done);
  const struct {
    const char* name;
    Control& control;
    void (TMain::*handler)();
    bool refused;  // false: the same transfer, already running
  } presses[] = {
      {"Restart", m.ButtonRestart, &TMain::ButtonRestartClick, true},
      {"Liczniki", m.ButtonResetlimit, &TMain::ButtonResetlimitClick, true},
      {"Zegar", m.ButtonZegar, &TMain::ButtonZegarClick, true},
      {"Pobierz", m.log.ButtonPobierz, &TMain::ButtonPobierzClick, true},
      {"Kasuj", m.log.ButtonKasuj, &TMain::ButtonKasujClick, true},
      {"Haslo", m.Button_zmiana_hasla, &TMain::Button_zmiana_haslaClick, true},
      {"Firmware", m.ButtonFirmware, &TMain::ButtonFirmwareClick, true},
      {"Rozlacz", m.Button_rozlacz, &TMain::Button_rozlaczClick, true},
      {"Stop", m.log.ButtonSTOP, &TMain::ButtonSTOPClick, false},
      {"DaneOdczyt", m.Pobierz1, &TMain::Pobierz1Click, false},
      {"DaneZapisz", m.Zapisz1, &TMain::Zapisz1Click, false},
      {"IconGet", m.Icon_get, &TMain::SpeedButton3Click, false},
      {"IconPut", m.Icon_put, &TMain::Icon_putClick, false},
  };
  constexpr std::uint8_t kStalled = 17;  // In1OffText, 60 ticks a transmission
  b.device.faults.ignoreFirst[kStalled] = 2;
  b.host.beeps.clear();
  std::size_t refusals = 0;
  b.loop.post(8s, [&] {
    ASSERT_EQ(b.sendTimes(kStalled).size(), 2u) << "pressed while the device ignores the step";
    for (const auto& p : presses) {
      EXPECT_FALSE(p.control.enabled()) << p.name;
      p.control.Click();
      (m.*p.handler)();
      refusals += p.refused ? 1 : 0;
    }
  });
  const std::size_t before = b.port.sent().size();
  m.Icon_put.Click();
  b.loop.runFor(30s);

  EXPECT_EQ(m.TransferReport().outcome, Outcome::Done);
  EXPECT_TRUE(m.LoggedIn());
  EXPECT_EQ(b.host.beeps.size(), refusals);
  EXPECT_TRUE(b.host.texts().empty()) << b.host.texts().front();
  EXPECT_TRUE(b.host.modals.empty()) << b.host.modals.front();
  // Only the write, its read-back and the status poll were on the line.
  for (std::size_t i = before; i < b.port.sent().size(); ++i) {
    const auto& sent = b.port.sent()[i];
    const int code = sent.bytes[1];
    EXPECT_TRUE((code >= 4 && code <= 85) || code == cmd::kStatus)
        << "frame " << code << " at " << sent.at.count();
  }
  for (const auto& p : presses) EXPECT_TRUE(p.control.enabled()) << p.name << " after the write";
}

}  // namespace
}  // namespace kx5
