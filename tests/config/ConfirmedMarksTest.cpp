// A value confirmed by the device loses its red "changed" mark, whatever kind of control shows
// it: after a read, and after a write whose read-back found it stored.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;

// Every control of the five configuration groups that shows a value and can carry the mark.
std::vector<Control*> MarkableControls(TMain& m) {
  const auto inGroups = [&m](const Control& c) {
    for (const Control* p = c.parent(); p; p = p->parent())
      for (const Control* box : m.ConfigBoxes())
        if (p == box) return true;
    return false;
  };
  std::vector<Control*> out;
  for (Control* c : m.controls()) {
    const ControlKind kind = c->kind();
    if (kind != ControlKind::Edit && kind != ControlKind::CheckBox && kind != ControlKind::ComboBox) continue;
    // Never marked: only the number it fills in is sent.
    if (c != &m.config.Combo_operator && inGroups(*c)) out.push_back(c);
  }
  return out;
}

TEST(ConfirmedMarksTest, AReadAndAVerifiedWriteClearTheMarkOfEveryKindOfControl) {
  MainBench b;
  b.start();
  ASSERT_TRUE(b.login());
  ASSERT_TRUE(b.loop.runUntil([&] { return b.main->Icon_get.enabled(); }, 3s));
  TMain& m = *b.main;
  ASSERT_TRUE(m.Weryfikacja1.checked());
  const std::vector<Control*> controls = MarkableControls(m);
  std::set<ControlKind> kinds;
  for (const Control* c : controls) kinds.insert(c->kind());
  ASSERT_EQ(kinds.size(), 3u) << "edits, check boxes and drop-downs";
  ASSERT_GT(controls.size(), 150u);

  for (Control* button : {&m.Icon_get, &m.Icon_put}) {
    for (Control* c : controls) c->setColor(clRed);
    button->Click();
    ASSERT_TRUE(b.loop.runUntil([&] { return !m.ExchangePending() && m.Icon_get.enabled(); }, 30s));
    ASSERT_EQ(m.TransferReport().outcome, Outcome::Done) << button->name();
    for (const Control* c : controls)
      EXPECT_FALSE(c->color() == clRed) << c->name() << " still marked after " << button->name();
  }
  EXPECT_TRUE(m.TransferReport().verified);
}

}  // namespace
}  // namespace kx5
