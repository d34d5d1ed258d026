#include <gtest/gtest.h>

#include "link/Commands.h"
#include "link/Frame.h"
#include "maintenance/TFhaslo_nowe.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

struct PasswordTest : ::testing::Test {
  PasswordTest() {
    b.start();
    EXPECT_TRUE(b.login());
  }
  TMain& main() { return *b.main; }
  // Opens the window and acts in it as the user; true when it was still open afterwards.
  bool inWindow(std::function<void(TFhaslo_nowe&)> script) {
    bool open = false;
    b.host.onModal = [&](Form& form) {
      auto& w = dynamic_cast<TFhaslo_nowe&>(form);
      EXPECT_FALSE(main().StatusPollEnabled()) << "no poll while the window is open";
      script(w);
      open = w.visible();
    };
    main().Button_zmiana_hasla.Click();
    return open;
  }
  MainBench b;
};

TEST_F(PasswordTest, ConfirmedChangeBecomesTheLoginPassword) {
  const struct {
    std::string typed;
    Bytes sent;
  } cases[] = {
      {"4321", toBytes("4321")},
      {"", {}},
      {"hasłoŻ", {'h', 'a', 's', 0xB3, 'o', 0xAF}},
      {std::string(252, '7'), Bytes(252, '7')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const auto before = b.port.sentFramesWithCode(cmd::kPasswordChange).size();
    b.host.messages.clear();
    const bool open = inWindow([&](TFhaslo_nowe& w) {
      EXPECT_EQ(w.Edit_haslo_nowe.text(), "9137");
      EXPECT_TRUE(w.Edit_haslo_nowe.masked());
      w.Edit_haslo_nowe.setText(c.typed);
      w.Button1.Click();
    });
    EXPECT_FALSE(open);
    const auto frames = b.port.sentFramesWithCode(cmd::kPasswordChange);
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_EQ(frames.back(), BuildFrame(cmd::kPasswordChange, c.sent));
    EXPECT_EQ(main().Edit_haslo.text(), c.typed);
    EXPECT_EQ(b.device.password, toString(c.sent));
    EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Hasło zmienione"});
    EXPECT_TRUE(main().LoggedIn());
    EXPECT_TRUE(main().StatusPollEnabled());
  }
}

TEST_F(PasswordTest, RefusedTextsAndCancelSendNothing) {
  const struct {
    std::string typed;
    const char* message;  // null: cancelled
  } cases[] = {
      {std::string(253, '7'), "Hasło jest za długie (najwyżej 252 znaki)"},
      {std::string(300, '7'), "Hasło jest za długie (najwyżej 252 znaki)"},
      {"ab\xE4\xB8\xAD", "Hasło zawiera niedozwolone znaki"},
      {"1234", nullptr},
  };
  for (const auto& c : cases) {
    b.host.messages.clear();
    inWindow([&](TFhaslo_nowe& w) {
      w.Edit_haslo_nowe.setText(c.typed);
      if (c.message) w.Button1.Click();
      w.Button2.Click();
    });
    EXPECT_EQ(b.host.texts(), c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
  }
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kPasswordChange).empty());
  EXPECT_EQ(main().Edit_haslo.text(), "9137");
  EXPECT_TRUE(main().StatusPollEnabled()) << "the status display comes back on";
}

TEST_F(PasswordTest, UnansweredChangeKeepsTheWindowOpenAndSendsNoMore) {
  b.device.faults.silent = true;
  const bool open = inWindow([&](TFhaslo_nowe& w) {
    w.Edit_haslo_nowe.setText("4321");
    w.Button1.Click();
    EXPECT_EQ(b.port.sentFramesWithCode(cmd::kPasswordChange).size(), 3u);
    w.Button1.Click();  // the port is closed now
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kPasswordChange).size(), 3u);
  EXPECT_EQ(b.host.texts(), (std::vector<std::string>{"Brak odpowiedzi z KX-5", "Port COM niedostępny"}));
  EXPECT_EQ(main().Edit_haslo.text(), "9137");
  EXPECT_FALSE(main().LoggedIn());
  EXPECT_FALSE(main().log.ButtonPobierz.enabled());
}

}  // namespace
}  // namespace kx5
