/*
 * Runs the whole program without a user or hardware: clicks on real widgets go through the main
 * form to the port, and replies come back on the Qt event loop. Nothing advances unless that loop
 * is pumped, so the session tests click and then call runUntil with the outcome they expect.
 * Messages collect in the recording host instead of blocking. The last test names a port that does
 * not exist in place of the simulator.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "RecordingHost.h"
#include "WallClock.h"
#include "gui/Program.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

// The program against its --simulate device (the in-process simulated port at
// line speed, on Qt's timers), driven through the window's widgets.
struct SimulateSessionTest : ::testing::Test {
  // Declared before the program, which receives its address: the host is built first and destroyed
  // last. The reference main in turn needs the program to exist.
  test::RecordingHost host;
  Program program{[] {
                    ProgramOptions o;
                    o.simulate = true;
                    return o;
                  }(),
                  &host};
  TMain& main = program.main();

  template <typename W>
  W* widget(const Control& c) {
    // Gives null when the control's widget is not a W, and callers use the result unchecked, so W
    // has to fit the widget's real class.
    return qobject_cast<W*>(program.window().view().objectFor(c));
  }
  bool runUntil(const std::function<bool()>& done, Millis limit) {
    QtEventLoop& loop = program.loop();
    const Millis end = loop.now() + limit;
    while (!done() && loop.now() < end) {
      // An empty event due in 20 ms ends the wait even when nothing else happens, so the condition
      // and the time limit are looked at again.
      loop.post(20ms, [] {});
      loop.waitForEvents();
    }
    return done();
  }
  // A message that begins with `start`.
  bool shown(const std::string& start) const {
    // Searching backwards from position 0 can match only at the very start. All messages since the
    // fixture began are searched, not just the latest.
    return std::any_of(host.messages.begin(), host.messages.end(),
                       [&](const std::string& m) { return m.rfind(start, 0) == 0; });
  }
  bool logIn() {
    widget<QPushButton>(main.Button_polacz)->click();
    return runUntil([&] { return main.LoggedIn(); }, test::kHappensWithin);
  }
};

TEST_F(SimulateSessionTest, TheSimulatorIsListedAndSelected) {
  ASSERT_FALSE(main.ComCombo.items().empty());
  EXPECT_EQ(main.ComCombo.items().front(), sim::SimulatedPort::kPortName);
  EXPECT_EQ(main.PortDeviceTexts().front(), kSimulatorDeviceName);
  EXPECT_EQ(main.ComCombo.itemIndex(), 0);
}

// Each step acts through the window and waits for what the user would see.
TEST_F(SimulateSessionTest, LogsInPollsTheStatusAndLogsOut) {
  // The steps share one session and build on each other, so their order matters. An empty act
  // means the program must get there by itself, as with the status poll after login.
  struct Step {
    const char* what;
    std::function<void()> act;
    std::function<bool()> done;
  } steps[] = {
      {"log in", [&] { widget<QPushButton>(main.Button_polacz)->click(); },
       [&] { return main.LoggedIn() && widget<QLineEdit>(main.Edit_logon)->text() == "ZALOGOWANY"; }},
      {"a status reply enables reading the configuration", [] {},
       [&] {
         return program.simulator()->device().statusPolls > 0 &&
                widget<QToolButton>(main.Icon_get)->isEnabled();
       }},
      {"read the configuration",
       [&] {
         // Placed in the device just before the read, so the number found in the window later must
         // have come over the line.
         program.simulator()->device().parameters[8] = toBytes("600100200");  // the first telephone
         widget<QToolButton>(main.Icon_get)->click();
       },
       [&] {
         // A hidden progress form alone would not prove that a read took place, so the device's
         // received frames and the field's text and colour are checked too.
         const auto& received = program.simulator()->device().received();
         const bool readAll =
             std::any_of(received.begin(), received.end(), [](const auto& r) { return r.code == 84; });
         return readAll && !main.FormProgres.visible() &&
                widget<QLineEdit>(main.config.phones[0].number)->text() == "600100200" &&
                widget<QLineEdit>(main.config.phones[0].number)->palette().color(QPalette::Base) ==
                    QColor(255, 255, 153);
       }},
      {"log out", [&] { widget<QPushButton>(main.Button_rozlacz)->click(); },
       [&] {
         return shown("Wylogowano ze KX-5") && widget<QLineEdit>(main.Edit_status)->text() == "ROZŁĄCZONY";
       }},
  };
  for (const Step& step : steps) {
    step.act();
    ASSERT_TRUE(runUntil(step.done, test::kHappensWithin)) << step.what;
  }
  EXPECT_FALSE(main.LoggedIn());
  EXPECT_FALSE(main.PortOpen());
  // Messages are kept for the whole session, so this covers every step above.
  EXPECT_FALSE(shown("Brak odpowiedzi z KX-5"));
}

TEST_F(SimulateSessionTest, APortThatVanishesEndsLikeALostDevice) {
  ASSERT_TRUE(logIn());
  program.simulator()->unplug();
  ASSERT_TRUE(runUntil([&] { return shown("Port COM niedostępny\nUtracono połączenie z portem SIM."); },
                       test::kHappensWithin));
  EXPECT_FALSE(main.LoggedIn());
  EXPECT_FALSE(main.PortOpen());
  EXPECT_EQ(widget<QLineEdit>(main.Edit_status)->text(), "ROZŁĄCZONY");
  EXPECT_TRUE(main.Button_polacz.enabled());
}

}  // namespace
}  // namespace kx5

namespace kx5 {
namespace {

TEST(MissingPortTest, APortThatCannotBeOpenedSaysWhatToCheckThenQtsMessage) {
  test::RecordingHost host;
  ProgramOptions options;
  options.ports = {"/dev/kx5-no-such-port"};
  Program program(options, &host);
  TMain& main = program.main();
  ASSERT_EQ(main.ComCombo.text(), "/dev/kx5-no-such-port");
  qobject_cast<QPushButton*>(program.window().view().objectFor(main.Button_polacz))->click();
  // The failure is reported within the click itself, so no event loop is run here. Exactly one
  // message is expected.
  ASSERT_EQ(host.messages.size(), 1u);
  const std::string& shown = host.messages[0];
  EXPECT_EQ(
      shown.rfind("Port COM niedostępny\nNie można otworzyć portu /dev/kx5-no-such-port.\n\nSprawdź:", 0), 0u)
      << shown;
  // Qt's own words for it come last.
  const auto system = shown.find("\n\nKomunikat systemu: ");
  ASSERT_NE(system, std::string::npos) << shown;
  // The marker is 21 characters long, two line breaks and 19 more, so passing means at least two
  // characters of system text follow it.
  EXPECT_GT(shown.size(), system + 22) << shown;
  EXPECT_FALSE(main.PortOpen());
  EXPECT_TRUE(main.Button_polacz.enabled());
  EXPECT_FALSE(main.FormCom.visible());
}

}  // namespace
}  // namespace kx5
