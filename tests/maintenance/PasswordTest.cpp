#include <gtest/gtest.h>

#include "app/TFhaslo_nowe.h"
#include "link/Commands.h"
#include "link/Frame.h"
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
      // Read while the form still exists, right after the script; afterwards only this copy is
      // looked at.
      open = w.visible();
    };
    main().Button_zmiana_hasla.Click();
    return open;
  }
  MainBench b;
};

// Sent by "Zapisz", or by Enter in either field.
TEST_F(PasswordTest, ConfirmedChangeBecomesTheLoginPassword) {
  enum class Send { Button, EnterInFirst, EnterInRepeat };
  for (const auto& [typed, send] : {std::pair{"4321", Send::Button}, std::pair{"0000", Send::EnterInFirst},
                                    std::pair{"5678", Send::EnterInRepeat}}) {
    SCOPED_TRACE(typed);
    const auto before = b.port.sentFramesWithCode(cmd::kPasswordChange).size();
    b.host.messages.clear();
    const bool open = inWindow([&](TFhaslo_nowe& w) {
      for (Control* field : {&w.Edit_haslo_nowe, &w.Edit_haslo_powtorz}) {
        EXPECT_EQ(field->text(), "9137");
        EXPECT_TRUE(field->masked());
        field->setText(typed);
      }
      if (send == Send::Button) w.Button1.Click();
      if (send == Send::EnterInFirst) w.Edit_haslo_nowe.TypeChar(13);
      if (send == Send::EnterInRepeat) w.Edit_haslo_powtorz.TypeChar(13);
    });
    EXPECT_FALSE(open);
    const auto frames = b.port.sentFramesWithCode(cmd::kPasswordChange);
    ASSERT_EQ(frames.size(), before + 1);
    EXPECT_EQ(frames.back(), BuildFrame(cmd::kPasswordChange, toBytes(typed)));
    EXPECT_EQ(main().Edit_haslo.text(), typed);
    EXPECT_EQ(b.device.password, typed);
    EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Hasło zmienione"});
    EXPECT_TRUE(main().LoggedIn());
    EXPECT_TRUE(main().StatusPollEnabled());
  }
}

// Texts the login field could not send again, and a repeat that differs: each
// would leave the device with a password nobody can log in with.
TEST_F(PasswordTest, RefusedTextsAndCancelSendNothing) {
  const std::string kRule = "Hasło musi mieć 4 cyfry", kDiffer = "Hasła nie są zgodne";
  // The rule about four digits is tested before the repeat is compared. It needs exactly four
  // ASCII digits: the full-width row has four characters but twelve bytes, and "1 2" contains a
  // space.
  const struct {
    std::string typed, repeated;
    std::string message;  // empty: cancelled
  } cases[] = {
      {"", "", kRule},
      {"abcd", "abcd", kRule},
      {"1 2", "1 2", kRule},
      {"123", "123", kRule},
      {"12345", "12345", kRule},
      {"12a4", "12a4", kRule},
      {"１２３４", "１２３４", kRule},  // full-width digits are no login digits
      {"hasłoŻ", "hasłoŻ", kRule},
      {std::string(253, '7'), std::string(253, '7'), kRule},
      {"ab\xE4\xB8\xAD", "ab\xE4\xB8\xAD", kRule},
      {"4321", "4312", kDiffer},
      {"4321", "", kDiffer},
      {"4321", "9137", kDiffer},  // the repeat left at its start text
      {"1234", "1234", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + " / " + c.repeated);
    b.host.messages.clear();
    const bool open = inWindow([&](TFhaslo_nowe& w) {
      w.Edit_haslo_nowe.setText(c.typed);
      w.Edit_haslo_powtorz.setText(c.repeated);
      if (!c.message.empty()) {
        w.Button1.Click();
        EXPECT_TRUE(w.visible()) << "the window stays open for another try";
      }
      // Refused cases are left through cancel as well, because the window would otherwise stay
      // open. The last case cancels a valid pair that was never confirmed.
      w.Button2.Click();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(b.host.texts(),
              c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kPasswordChange).empty());
  EXPECT_EQ(main().Edit_haslo.text(), "9137");
  EXPECT_EQ(b.device.password, "9137");
  EXPECT_TRUE(main().StatusPollEnabled()) << "the status display comes back on";
}

TEST_F(PasswordTest, UnansweredChangeKeepsTheWindowOpenAndSendsNoMore) {
  b.device.faults.silent = true;
  const bool open = inWindow([&](TFhaslo_nowe& w) {
    w.Edit_haslo_nowe.setText("4321");
    w.Edit_haslo_powtorz.setText("4321");
    w.Button1.Click();
    // One transmission and two resends; after the third goes unanswered the port is closed and the
    // login is lost.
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
