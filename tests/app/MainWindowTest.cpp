/*
 * Checks what the main window shows without a login: its starting captions, the configuration
 * groups, the version text, replies nobody asked for and the About window. Reply frames are pushed
 * straight into the open port, so the window's handling of them is tested apart from any command.
 * The About window is examined from a callback that the host runs while the window is modal,
 * because the click that opens it returns only after it has closed.
 */
#include <gtest/gtest.h>

#include <set>

#include "link/Commands.h"
#include "link/Frame.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using test::MainBench;

struct MainWindowTest : ::testing::Test {
  MainWindowTest() { b.start(); }
  TMain& main() { return *b.main; }
  // A reply frame that the device sends unasked, arriving on the open port.
  void Arrives(std::uint8_t type, const Bytes& data) {
    // The fixture never connects, so the first frame opens the port itself; later frames in the
    // same test find it open.
    if (!b.port.isOpen()) b.port.open("COM1");
    b.port.deviceTransmit(BuildFrameWithStart('n', type, data));
    b.loop.runFor(Millis(10));
  }
  MainBench b;
};

TEST_F(MainWindowTest, StartsWithItsCaptionsAndOnlyTheLeftColumn) {
  EXPECT_EQ(main().caption(), "KX-5 Konfig v 1.01 ");
  EXPECT_EQ(main().Edit_haslo.text(), "9137");
  EXPECT_TRUE(main().Edit_haslo.masked());
  EXPECT_EQ(main().Edit_haslo.maxLength(), 4);
  EXPECT_EQ(main().Button_rozlacz.hint(), "Rozłącz od sterownika  ZORM");
  EXPECT_EQ(main().TextWersja.text(), "KX-5 v ...");
  EXPECT_TRUE(main().TextWersja.underline());
  for (Control* box : main().ConfigBoxes()) EXPECT_FALSE(box->visible()) << box->name();
  EXPECT_FALSE(main().status.StatusBar.visible());
  // Starting the window must not send anything to a device on its own.
  EXPECT_TRUE(b.port.sent().empty());
}

TEST_F(MainWindowTest, KonfiguracjaShowsAndHidesTheFiveGroups) {
  main().ButtonKonfig.Click();
  for (Control* box : main().ConfigBoxes()) EXPECT_TRUE(box->visible()) << box->name();
  main().ButtonKonfig.Click();
  for (Control* box : main().ConfigBoxes()) EXPECT_FALSE(box->visible()) << box->name();
}

TEST_F(MainWindowTest, VersionByteReadsAsMajorAndMinor) {
  // The second byte counts from '0' and runs over ten into the major number: ':' gives 10, so 1 +
  // 1 and 0, shown as 2.0. 0xFF gives 207, so 1 + 20 and 7, shown as 21.7. A byte below '0' or a
  // missing one shows the same 21.7.
  const std::pair<Bytes, const char*> cases[] = {{{'T', '0'}, "KX-5 v 1.0"},  {{'T', '9'}, "KX-5 v 1.9"},
                                                 {{'T', ':'}, "KX-5 v 2.0"},  {{'T', 0xFF}, "KX-5 v 21.7"},
                                                 {{'T', '/'}, "KX-5 v 21.7"}, {{'T'}, "KX-5 v 21.7"},
                                                 {{}, "KX-5 v 21.7"}};
  for (const auto& [data, text] : cases) {
    Arrives(cmd::kLogin, data);
    EXPECT_EQ(main().TextWersja.text(), text);
  }
}

TEST_F(MainWindowTest, LateRepliesStillUpdateTheWindow) {
  // No login has taken place, yet a status reply alone enables the configuration icon and fills
  // the panel.
  Arrives(cmd::kStatus, Bytes(13, 0xFF));
  EXPECT_TRUE(main().Icon_get.enabled());
  EXPECT_EQ(main().status.LabelZd.text(), "Zd: 63");
  Arrives(cmd::kSetClock, {});
  Arrives(7, {1, 2});
  EXPECT_TRUE(b.host.messages.empty());
}

TEST_F(MainWindowTest, AboutWindowOpensModallyAndItsOkClosesIt) {
  // Starts false, so the test also fails if the callback never runs.
  bool closedByOk = false;
  b.host.onModal = [&](Form& form) {
    EXPECT_EQ(form.caption(), "Info");
    form.find("ButtonOK")->Click();
    closedByOk = !form.visible();
  };
  main().Oprogramie1.Click();
  EXPECT_EQ(b.host.modals, std::vector<std::string>{"FInfo"});
  EXPECT_TRUE(closedByOk);
}

// The contact comes from the settings the package fills in; as shipped there is none, and an
// address reserved for examples is never shown.
TEST_F(MainWindowTest, AboutWindowShowsTheServiceContactOfTheSettingsOnly) {
  // The rows fix which lines are left out: blank ones, and those with a domain reserved for
  // examples, whatever the case of its letters. The word alone is not enough, so a name under .pl
  // stays.
  const struct {
    const char* what;
    std::vector<std::pair<std::string_view, std::string>> set;
    const char* shown;  // empty: the contact label is hidden
  } cases[] = {
      {"as shipped", {}, ""},
      {"all five lines",
       {{setting::kServiceName, "Serwis Północ"},
        {setting::kServiceStreet, "ul. Długa 5"},
        {setting::kServiceTown, "80-001 Gdańsk"},
        {setting::kServicePhone, "tel. 58 123 45 67"},
        {setting::kServiceEmail, "serwis@polnoc.pl"}},
       "Serwis Północ\nul. Długa 5\n80-001 Gdańsk\ntel. 58 123 45 67\nserwis@polnoc.pl"},
      {"blank lines left out", {{setting::kServiceName, "Serwis"}, {setting::kServiceTown, "  "}}, "Serwis"},
      {"example addresses left out",
       {{setting::kServiceName, "Serwis"},
        {setting::kServiceEmail, "serwis@kx5.example"},
        {setting::kServicePhone, "www.Example.com"}},
       "Serwis"},
      {"a real name with example in it kept",
       {{setting::kServiceEmail, "biuro@example.pl"}},
       "biuro@example.pl"},
  };
  for (const auto& c : cases) {
    DefaultSettings settings;
    for (const auto& [key, value] : c.set) settings.setValue(key, value);
    const TFInfo info(settings);
    EXPECT_EQ(info.LabelContact.text(), c.shown) << c.what;
    // An empty expected text starts with its terminating zero, so the label must then be hidden.
    EXPECT_EQ(info.LabelContact.visible(), *c.shown != 0) << c.what;
    EXPECT_EQ(info.LabelTitle.text(), "Konfigurator KX-5 v1.0");
  }
  // The window opened from the menu reads the program's settings.
  b.settings.setValue(setting::kServiceName, "Serwis Południe");
  std::string shown;
  // The text is copied while the window is open, as the form may no longer exist once the click
  // returns. The setting was changed after the main window started, so it has to be read when
  // About opens.
  b.host.onModal = [&](Form& form) { shown = form.find("LabelContact")->text(); };
  main().Oprogramie1.Click();
  EXPECT_EQ(shown, "Serwis Południe");
}

TEST_F(MainWindowTest, EveryControlHasAUniqueName) {
  std::set<std::string> names;
  // insert reports false for a name already in the set, and the message then tells which one is
  // repeated.
  for (Control* c : main().controls()) EXPECT_TRUE(names.insert(c->name()).second) << c->name();
}

}  // namespace
}  // namespace kx5
