// A port that vanishes while logged in: the window waits a minute for the same
// adapter and offers to log in again with one click.
#include <gtest/gtest.h>

#include "link/Commands.h"
#include "link/Frame.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

const PortInfo kAdapter{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3XYZ"};

struct Rig {
  MainBench b;
  TMain& main() { return *b.main; }
  Reconnect& watch() { return b.main->reconnect; }

  // Logged in over `adapter`, then its port vanishes as a pulled adapter's does.
  void LoseWhileLoggedIn(const PortInfo& adapter) {
    b.ports.list = std::vector<PortInfo>{adapter};
    b.port.names = {adapter.name};
    b.start();
    ASSERT_TRUE(b.login());
    Unplug();
  }
  void Unplug() {
    b.ports.list = std::vector<PortInfo>{};
    b.port.names.clear();
    b.port.close();
    b.port.onFailure("Urządzenie odłączone");
  }
  void Plug(const std::vector<PortInfo>& ports) {
    b.ports.list = ports;
    for (const PortInfo& p : ports) b.port.names.insert(p.name);
  }
};

struct ReconnectTest : ::testing::Test, Rig {};

TEST_F(ReconnectTest, TheSameAdapterBackUnderAnotherNameIsOfferedAndOneClickLogsInAgain) {
  b.device.password = "4321";
  b.ports.list = std::vector<PortInfo>{kAdapter};
  b.port.names = {kAdapter.name};
  b.start();
  main().Edit_haslo.setText("4321");
  ASSERT_TRUE(b.login());
  Unplug();
  // The lost device's path as before: logged out with the message, and waiting.
  EXPECT_FALSE(main().LoggedIn());
  ASSERT_FALSE(b.host.messages.empty());
  EXPECT_EQ(
      b.host.messages.back().text.rfind("Port COM niedostępny\nUtracono połączenie z portem ttyUSB0.", 0), 0u)
      << b.host.messages.back().text;
  EXPECT_EQ(main().Edit_status.text(), "ROZŁĄCZONY");
  EXPECT_EQ(watch().Label_stan_portu.text(),
            "Czekam na powrót adaptera: FT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB0) (60 s)");
  EXPECT_FALSE(watch().Button_ponownie.visible());
  const int readsBefore = b.ports.reads;
  b.loop.runFor(10s);
  EXPECT_EQ(b.ports.reads - readsBefore, 10) << "once a second";
  EXPECT_EQ(watch().Label_stan_portu.text(),
            "Czekam na powrót adaptera: FT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB0) (50 s)");

  PortInfo moved = kAdapter;
  moved.name = "ttyUSB1";
  moved.device = "/dev/ttyUSB1";
  Plug({{"ttyS0", "/dev/ttyS0"}, moved});
  b.loop.runFor(1s);
  EXPECT_TRUE(watch().Button_ponownie.visible());
  EXPECT_EQ(watch().Label_stan_portu.text(),
            "Adapter wrócił: FT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB1)");
  EXPECT_FALSE(main().LoggedIn()) << "only offered";

  const std::size_t loginsBefore = b.port.sentFramesWithCode(cmd::kLogin).size();
  watch().Button_ponownie.Click();
  EXPECT_TRUE(main().LoggedIn());
  EXPECT_EQ(b.port.openedName(), "ttyUSB1");
  EXPECT_EQ(main().ComCombo.text(), "ttyUSB1");
  const auto logins = b.port.sentFramesWithCode(cmd::kLogin);
  ASSERT_EQ(logins.size(), loginsBefore + 1);
  EXPECT_EQ(logins.back(), BuildFrame(cmd::kLogin, toBytes("4321"))) << "the password field as it was";
  EXPECT_FALSE(watch().Button_ponownie.visible());
  EXPECT_EQ(watch().Label_stan_portu.text(), "");
  const int readsAfter = b.ports.reads;
  b.loop.runFor(5s);
  EXPECT_EQ(b.ports.reads, readsAfter) << "the watching ended";
}

// Which port comes back, when, and whether the window offers it.
TEST_F(ReconnectTest, OnlyTheSameAdapterWithinAMinuteIsOffered) {
  PortInfo plain{"COM1", "COM1"};  // tells nothing of itself: known by its name
  PortInfo otherSerial = kAdapter;
  otherSerial.serialNumber = "B77Q0000";
  PortInfo secondPort = kAdapter;  // a dual adapter: both ports carry one serial number
  secondPort.name = "ttyUSB1";
  const struct {
    const char* what;
    PortInfo lost;
    std::vector<PortInfo> back;
    Millis after;
    const char* offered;  // the port offered; null: none
  } cases[] = {
      {"same adapter at 59 s", kAdapter, {kAdapter}, 59s, "ttyUSB0"},
      {"same adapter after the minute", kAdapter, {kAdapter}, 61s, nullptr},
      {"another adapter under the same name", kAdapter, {otherSerial}, 5s, nullptr},
      {"a port without serial number, same name", plain, {plain}, 5s, "COM1"},
      {"a port without serial number, other name", plain, {{"COM2", "COM2"}}, 5s, nullptr},
      {"a dual adapter: its old port first", kAdapter, {secondPort, kAdapter}, 5s, "ttyUSB0"},
  };
  for (const auto& c : cases) {
    Rig t;
    t.LoseWhileLoggedIn(c.lost);
    t.b.loop.runFor(c.after - 500ms);
    t.Plug(c.back);
    t.b.loop.runFor(1s);
    Reconnect& w = t.watch();
    EXPECT_EQ(w.Button_ponownie.visible(), c.offered != nullptr) << c.what;
    EXPECT_EQ(w.ReturnedAs(), c.offered ? c.offered : "") << c.what;
    if (!c.offered) {
      t.b.loop.runFor(60s);
      EXPECT_FALSE(w.Watching()) << c.what;
      EXPECT_FALSE(w.Button_ponownie.visible()) << c.what;
      EXPECT_EQ(w.Label_stan_portu.text(), "Adapter nie wrócił: " + PortDeviceText(c.lost)) << c.what;
    }
  }
}

TEST_F(ReconnectTest, WatchingStopsAfterTheMinuteAndAnOfferMadeStays) {
  LoseWhileLoggedIn(kAdapter);
  b.loop.runFor(30s);
  Plug({kAdapter});
  b.loop.runFor(40s);
  EXPECT_FALSE(watch().Watching());
  const int reads = b.ports.reads;
  b.loop.runFor(120s);
  EXPECT_EQ(b.ports.reads, reads);
  EXPECT_TRUE(watch().Button_ponownie.visible());
}

TEST_F(ReconnectTest, AnAdapterPulledAgainBeforeTheClickIsNoLongerOffered) {
  LoseWhileLoggedIn(kAdapter);
  Plug({kAdapter});
  b.loop.runFor(1s);
  ASSERT_TRUE(watch().Button_ponownie.visible());
  Unplug();
  b.loop.runFor(1s);
  EXPECT_FALSE(watch().Button_ponownie.visible());
  EXPECT_TRUE(watch().Watching());
}

TEST_F(ReconnectTest, NothingIsWatchedForAPortLostBeforeTheLoginOrAfterConnectingByHand) {
  // Connected, password refused: not logged in when the port goes.
  b.device.password = "0000";
  b.ports.list = std::vector<PortInfo>{kAdapter, {"COM1", "COM1"}};
  b.port.names = {kAdapter.name, "COM1"};
  b.start();
  EXPECT_FALSE(b.login());
  Unplug();
  EXPECT_FALSE(watch().Watching());
  EXPECT_EQ(watch().Label_stan_portu.text(), "");

  // Waiting, the user picks another port and connects: the watching ends.
  Rig t;
  t.LoseWhileLoggedIn(kAdapter);
  t.Plug({{"COM1", "COM1"}});
  t.main().ButtonCom.Click();
  t.main().Button_polacz.Click();
  EXPECT_TRUE(t.main().LoggedIn());
  EXPECT_FALSE(t.watch().Watching());
  EXPECT_EQ(t.watch().Label_stan_portu.text(), "");
}

// A port named on the command line is listed whether or not it is there: gone, it is not back
// until it is there again.
TEST_F(ReconnectTest, AListedPortThatIsNotThereIsNotBack) {
  const PortInfo named{"/dev/pts/7", "/dev/pts/7"};
  b.ports.list = std::vector<PortInfo>{named};
  b.port.names = {named.name};
  b.start();
  ASSERT_TRUE(b.login());
  b.ports.absent = {named.name};
  b.port.names.clear();
  b.port.close();
  b.port.onFailure("Urządzenie odłączone");
  b.loop.runFor(5s);
  EXPECT_FALSE(watch().Button_ponownie.visible());
  EXPECT_EQ(watch().Label_stan_portu.text(), "Czekam na powrót adaptera: /dev/pts/7 (55 s)");

  b.ports.absent.clear();
  b.port.names = {named.name};
  b.loop.runFor(1s);
  EXPECT_TRUE(watch().Button_ponownie.visible());
  EXPECT_EQ(watch().Label_stan_portu.text(), "Adapter wrócił: /dev/pts/7");
}

}  // namespace
}  // namespace kx5
