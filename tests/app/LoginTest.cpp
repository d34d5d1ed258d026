/*
 * Drives connecting, login, logout and port failures through the main window, against a fake port
 * and device on a virtual clock. A click runs the exchange before it returns, so the tests can
 * compare the window at once with one of three fixed states: disconnected, connected but refused,
 * and logged in. Frames and messages carry their virtual times, which lets the tests check pauses,
 * repeats and silence in exact milliseconds. The parameterised part reuses the same fixture to
 * press a button while a status poll is waiting for a reply that never comes.
 */
#include <gtest/gtest.h>

#include "link/Commands.h"
#include "link/Frame.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

// The window is started but not connected, so each test makes its own login and can set faults on
// the device or port beforehand.
struct LoginTest : ::testing::Test {
  LoginTest() { b.start(); }
  TMain& main() { return *b.main; }
  MainBench b;
};

// What the window shows in one connection state. One flag covers all the buttons that need a
// login; the two configuration icons are not among them, because they also wait for the first
// status reply and so differ within the logged-in state.
struct Expected {
  const char* status;
  Color statusColor;
  const char* logon;
  Color logonColor;
  bool combo, connect, disconnect, password, deviceButtons;
};

// Uses expectations that do not stop the test, so one run reports every control that differs; the
// control's name is added where a loop would hide it.
void ExpectState(TMain& m, const Expected& e) {
  EXPECT_EQ(m.Edit_status.text(), e.status);
  EXPECT_EQ(m.Edit_status.color(), e.statusColor);
  EXPECT_EQ(m.Edit_logon.text(), e.logon);
  EXPECT_EQ(m.Edit_logon.color(), e.logonColor);
  EXPECT_EQ(m.ComCombo.enabled(), e.combo);
  EXPECT_EQ(m.Button_polacz.enabled(), e.connect);
  EXPECT_EQ(m.Button_rozlacz.enabled(), e.disconnect);
  EXPECT_EQ(m.Edit_haslo.enabled(), e.password);
  for (Control* c : {&m.Button_zmiana_hasla, &m.ButtonRestart, &m.ButtonResetlimit, &m.ButtonZegar,
                     &m.log.ButtonPobierz, &m.log.ButtonSTOP, &m.log.ButtonKasuj, &m.Pobierz1, &m.Zapisz1})
    EXPECT_EQ(c->enabled(), e.deviceButtons) << c->name();
  // What the log view holds can be kept in any of these states, the device or not.
  for (Control* c :
       {&m.ButtonCom, &m.ButtonKonfig, &m.ButtonFirmware, &m.SpeedButton1, &m.SpeedButton2, &m.Odczyt1,
        &m.Zapis1, &m.log.ButtonZapisz, &m.log.ButtonEksportPdf, &m.log.ButtonEksportCsv, &m.log.ButtonCLR})
    EXPECT_TRUE(c->enabled()) << c->name();
}

const Expected kDisconnected{"ROZŁĄCZONY", clRed, "WYLOGOWANY", clRed, true, true, false, true, false};
// The state after a refused password: the port is open, so the port list is locked and only
// disconnecting is possible, while the password field can still be edited.
const Expected kConnected{"POŁĄCZONY", clLime, "WYLOGOWANY", clRed, false, false, true, true, false};
const Expected kLoggedIn{"POŁĄCZONY", clLime, "ZALOGOWANY", clLime, false, false, true, false, true};

TEST_F(LoginTest, StartsDisconnected) {
  ExpectState(main(), kDisconnected);
  EXPECT_FALSE(main().Icon_get.enabled());
  EXPECT_EQ(b.port.baud(), 4800);
}

TEST_F(LoginTest, SuccessfulLoginShowsTheStateVersionAndThenTheFirstPoll) {
  // The version character counts from '0': '9' gives 9, shown as 1.9. In the refused login below,
  // ':' comes one after '9' and gives 10, shown as 2.0.
  b.device.version = '9';
  main().Button_polacz.Click();
  ExpectState(main(), kLoggedIn);
  EXPECT_TRUE(b.port.dtr());
  EXPECT_TRUE(b.port.rts());
  EXPECT_EQ(main().TextWersja.text(), "KX-5 v 1.9");
  EXPECT_EQ(main().TextWersja.fontColor(), clBlack);
  EXPECT_FALSE(main().FormCom.visible());
  // The password goes out after the one-second pause.
  ASSERT_EQ(b.sendTimes(cmd::kLogin), std::vector<long long>{1000});
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogin)[0], BuildFrame(cmd::kLogin, toBytes("9137")));
  // Being logged in is not enough for the configuration icons; they stay disabled until the first
  // poll is answered.
  EXPECT_FALSE(main().Icon_get.enabled());
  const auto loggedInAt = b.loop.now();
  ASSERT_TRUE(b.loop.runUntil([&] { return main().Icon_get.enabled(); }, 3s));
  const auto polls = b.sendTimes(cmd::kStatus);
  ASSERT_EQ(polls.size(), 1u);
  // The first poll is due about a second after the login; the margin of 100 ms on each side leaves
  // room for the time the exchange itself takes.
  EXPECT_GE(polls[0] - loggedInAt.count(), 900);
  EXPECT_LE(polls[0] - loggedInAt.count(), 1100);
  EXPECT_TRUE(main().Icon_put.enabled());
  EXPECT_TRUE(b.host.messages.empty());
}

TEST_F(LoginTest, RefusedPasswordLeavesTheWindowConnectedButNotLoggedIn) {
  // The window sends its default 9137, so the device refuses it.
  b.device.password = "1111";
  b.device.version = ':';
  main().Button_polacz.Click();
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Błędne hasło"});
  EXPECT_EQ(b.host.beeps.size(), 1u);
  ExpectState(main(), kConnected);
  EXPECT_EQ(main().TextWersja.text(), "KX-5 v 2.0") << "a refused login still shows the version";
  // After a good login the first poll would go out within about a second, so three quiet seconds
  // show that polling was never started.
  b.loop.runFor(3s);
  EXPECT_TRUE(b.sendTimes(cmd::kStatus).empty());
  main().Button_rozlacz.Click();
  ExpectState(main(), kDisconnected);
  EXPECT_FALSE(b.port.isOpen());
}

TEST_F(LoginTest, UnansweredLoginIsSentThreeTimesThenDisconnects) {
  b.device.faults.silent = true;
  main().Button_polacz.Click();
  // One second of pause before the first attempt, then one second of waiting after each: sent at
  // 1000, 2000 and 3000, given up at 4000, which is the time of the message checked below.
  EXPECT_EQ(b.sendTimes(cmd::kLogin), (std::vector<long long>{1000, 2000, 3000}));
  ASSERT_EQ(b.host.messages.size(), 1u);
  // Nothing answers on the newly opened port: what to check, after the usual words.
  EXPECT_EQ(b.host.messages[0].text,
            "Brak odpowiedzi z KX-5\nPort COM1 jest otwarty, ale nic na nim nie odpowiada.\n\nSprawdź:\n"
            "– czy KX-5 jest zasilany,\n– czy kabel jest podłączony do KX-5 i do komputera,\n"
            "– czy portu nie zajmuje inny program,\n– czy wybrano właściwy port (przycisk COM?).");
  EXPECT_EQ(b.host.messages[0].at, 4000ms);
  ExpectState(main(), kDisconnected);
  EXPECT_FALSE(b.port.isOpen());
}

TEST_F(LoginTest, LogoutSaysGoodbyeAndTakesAtLeastASecond) {
  ASSERT_TRUE(b.login());
  // Long enough for polling to be under way, so that the checks after the logout can show it
  // stopping.
  b.loop.runFor(2500ms);
  const auto start = b.loop.now();
  main().Button_rozlacz.Click();
  EXPECT_GE(b.loop.now() - start, 1000ms);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogout).back(), BuildFrame(cmd::kLogout, toBytes("W")));
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].text, "Wylogowano ze KX-5");
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Information);
  ExpectState(main(), kDisconnected);
  EXPECT_EQ(main().TextWersja.text(), "KX-5 v ...");
  EXPECT_EQ(main().TextWersja.fontColor(), clGray);
  EXPECT_EQ(main().status.BarRSSI.position(), 0);
  EXPECT_FALSE(b.port.isOpen());
  // Counted after the logout, then compared five seconds later: a timer left running would add
  // polls to a closed port.
  const auto polls = b.sendTimes(cmd::kStatus).size();
  b.loop.runFor(5s);
  EXPECT_EQ(b.sendTimes(cmd::kStatus).size(), polls);
}

TEST_F(LoginTest, ClosingWhileLoggedInSendsNothingAndClosesThePortAfterASecond) {
  ASSERT_TRUE(b.login());
  // Unlike the logout button, closing the window sends no farewell frame, so the number of sent
  // frames must not change. The wait of a second before the port closes remains.
  const auto sent = b.port.sent().size();
  const auto start = b.loop.now();
  main().FormClose();
  EXPECT_EQ(b.port.sent().size(), sent);
  EXPECT_EQ(b.loop.now() - start, 1000ms);
  EXPECT_FALSE(b.port.isOpen());
  EXPECT_TRUE(main().Terminated());
}

// A port's trouble is one message in Polish: which port, what happened, what to check (or how to
// get the rights to it), and only then the system's own words.
TEST_F(LoginTest, PortFaultsSayWhichPortAndWhatToCheckBeforeTheSystemsWords) {
  const std::string checks =
      "Sprawdź:\n– czy kabel i adapter USB są podłączone,\n– czy portu nie zajmuje inny program,\n"
      "– czy wybrano właściwy port (przycisk COM?).";
  // Each row has its own fault and the whole message expected for it. The system's text is used
  // twice: it is fed in through the fake port and must come back at the end of the message. The
  // row about permissions exists only in Linux builds, where its advice applies.
  const struct {
    const char* what;
    PortFault fault;
    const char* system;
    bool vanishes;  // logged in, then the port goes
    std::string shown;
  } cases[] = {
    {"cannot be opened", PortFault::Other, "Nie można otworzyć portu", false,
     "Port COM niedostępny\nNie można otworzyć portu COM1.\n\n" + checks +
         "\n\nKomunikat systemu: Nie można otworzyć portu"},
#if defined(__linux__)
    {"refused to the user", PortFault::NoPermission, "Permission denied", false,
     "Port COM niedostępny\nNie można otworzyć portu COM1.\n\nBrak uprawnień do portu. Dodaj użytkownika do "
     "grupy dialout:\nsudo usermod -aG dialout $USER\na potem wyloguj się i zaloguj ponownie.\n\n"
     "Komunikat systemu: Permission denied"},
#endif
    {"vanishes while logged in", PortFault::Other, "Resource temporarily unavailable", true,
     "Port COM niedostępny\nUtracono połączenie z portem COM1.\n\n" + checks +
         "\n\nKomunikat systemu: Resource temporarily unavailable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row gets its own bench, because a fault set on the port would otherwise carry over to
    // the next one.
    MainBench t;
    t.start();
    if (c.vanishes) {
      ASSERT_TRUE(t.login());
      // The port is closed before its failure is reported, so the window learns of a port that is
      // already gone and has to return to the disconnected state without a logout exchange.
      t.port.close();
      t.port.onFailure(c.system);
    } else {
      t.port.names.clear();
      t.port.openError = c.system;
      t.port.openFault = c.fault;
      t.main->Button_polacz.Click();
    }
    EXPECT_EQ(t.host.texts(), std::vector<std::string>{c.shown});
    EXPECT_EQ(t.host.beeps.size(), 1u);
    EXPECT_TRUE(t.main->Button_polacz.enabled());
    EXPECT_FALSE(t.main->FormCom.visible());
    ExpectState(*t.main, kDisconnected);
    // Nothing may report the same failure again later, so the count of messages must still be one.
    t.loop.runFor(5s);
    EXPECT_EQ(t.host.messages.size(), 1u);
  }
}

TEST_F(LoginTest, PortWithoutModemLinesStillConnects) {
  // DTR and RTS are raised on a port that has them, but a port without them must not fail the
  // login.
  b.port.hasModemLines = false;
  EXPECT_TRUE(b.login());
}

// A button pressed while the status poll goes unanswered is held back; the
// poll's failure closes the link, and the button must not act on it afterwards.
struct HeldBackButton {
  const char* name;
  // A function instead of a reference to the control: the parameters are created before any test
  // runs, when no window exists yet. Each test applies it to its own window.
  Control& (*button)(TMain&);
};

// GoogleTest finds this by argument lookup and prints the name for a failing parameter instead of
// the raw bytes of the struct.
void PrintTo(const HeldBackButton& c, std::ostream* os) { *os << c.name; }

struct HeldBackBehindAFailure : LoginTest, ::testing::WithParamInterface<HeldBackButton> {};

TEST_P(HeldBackBehindAFailure, IsDroppedWhenTheExchangeFailsFinally) {
  ASSERT_TRUE(b.login());
  b.loop.runFor(1500ms);  // the first status reply enables the configuration buttons
  Control& button = GetParam().button(main());
  ASSERT_TRUE(button.enabled());
  // The device falls silent only now, since the login and the first status reply had to succeed
  // for the button to be enabled.
  b.device.faults.silent = true;
  // Counted from the login, the click comes at 2500 ms: the next poll has gone out, but its
  // repeats have not run out yet.
  b.loop.post(1000ms, [&] { button.Click(); });  // inside the next poll's wait
  // A minute leaves time for the poll to fail for good and for a command wrongly kept back to show
  // itself by a frame, a message or a window.
  b.loop.runFor(60s);
  // The copy offered before an update or a write belongs to its command: dropped with it, never asked.
  const std::vector<std::string> shown{"Brak odpowiedzi z KX-5"};
  EXPECT_EQ(b.host.texts(), shown);
  ASSERT_EQ(b.host.messages.size(), shown.size());
  const Millis failedAt = b.host.messages.back().at;
  // The streamed front() is evaluated only when the expectation fails, which means the list is not
  // empty.
  EXPECT_TRUE(b.host.modals.empty()) << b.host.modals.front();
  // The message marks the moment of the final failure; a frame with a later time would mean that
  // the held-back command was sent after all.
  for (const auto& sent : b.port.sent()) EXPECT_LE(sent.at, failedAt) << "frame " << int(sent.bytes[1]);
  ExpectState(main(), kDisconnected);
  EXPECT_FALSE(b.port.isOpen());
}

// The last argument turns each name into the suffix of a test name. GoogleTest accepts only
// letters, digits and underscores there and needs each name to be unique, so a new entry must be
// spelt without Polish letters.
INSTANTIATE_TEST_SUITE_P(
    Buttons, HeldBackBehindAFailure,
    ::testing::Values(HeldBackButton{"Zegar", [](TMain& m) -> Control& { return m.ButtonZegar; }},
                      HeldBackButton{"Haslo", [](TMain& m) -> Control& { return m.Button_zmiana_hasla; }},
                      HeldBackButton{"Firmware", [](TMain& m) -> Control& { return m.ButtonFirmware; }},
                      HeldBackButton{"Restart", [](TMain& m) -> Control& { return m.ButtonRestart; }},
                      HeldBackButton{"Liczniki", [](TMain& m) -> Control& { return m.ButtonResetlimit; }},
                      HeldBackButton{"Pobierz", [](TMain& m) -> Control& { return m.log.ButtonPobierz; }},
                      HeldBackButton{"Kasuj", [](TMain& m) -> Control& { return m.log.ButtonKasuj; }},
                      HeldBackButton{"OdczytKonfiguracji", [](TMain& m) -> Control& { return m.Icon_get; }},
                      HeldBackButton{"ZapisKonfiguracji", [](TMain& m) -> Control& { return m.Icon_put; }},
                      HeldBackButton{"Rozlacz", [](TMain& m) -> Control& { return m.Button_rozlacz; }}),
    [](const auto& testParam) { return std::string(testParam.param.name); });

TEST_F(LoginTest, PasswordFieldTakesDigitsOnlyAndFallsBackWhenShort) {
  main().Edit_haslo.setText("");
  main().Edit_haslo.TypeText("1a2");
  EXPECT_EQ(main().Edit_haslo.text(), "12");
  main().Edit_haslo.FocusExit();
  // Two digits are too few, so leaving the field restores the default password.
  EXPECT_EQ(main().Edit_haslo.text(), "9137");
  // Character 8 is backspace: 9137 becomes 913, and the 5 then makes 9135. With four digits,
  // leaving the field changes nothing.
  main().Edit_haslo.TypeChar(8);
  main().Edit_haslo.TypeChar('5');
  EXPECT_EQ(main().Edit_haslo.text(), "9135");
  main().Edit_haslo.FocusExit();
  EXPECT_EQ(main().Edit_haslo.text(), "9135");
}

TEST_F(LoginTest, ThreePollsChangeThePanelsThenLogout) {
  ASSERT_TRUE(b.login());
  std::vector<std::string> modemTexts;
  for (int i = 0; i < 3; ++i) {
    // The count is taken before waiting, so the condition is met by one new poll. The 100 ms
    // afterwards give its reply time to arrive, and each pass therefore reads the text set by a
    // different reply.
    const auto polls = b.sendTimes(cmd::kStatus).size();
    ASSERT_TRUE(b.loop.runUntil([&] { return b.sendTimes(cmd::kStatus).size() > polls; }, 2s));
    b.loop.runFor(100ms);
    modemTexts.push_back(main().status.StatusBar.text());
  }
  EXPECT_EQ(modemTexts, (std::vector<std::string>{"Modem GSM wylaczony", "Załączenie modemu GSM",
                                                  "Wykrywanie modemu GSM"}));
  EXPECT_EQ(main().status.Uzs.text(), "+12,2V");
  EXPECT_EQ(main().status.PanelIN1.color(), clLime);
  main().Button_rozlacz.Click();
  EXPECT_FALSE(main().LoggedIn());
}

}  // namespace
}  // namespace kx5
