// The windows' layout tables against the window model: every control placed once,
// inside its group, in grids whose cells do not overlap; every placed name a
// control; letters for Alt that do not clash; the names a screen reader says.
#include <gtest/gtest.h>

#include <set>

#include "app/TFboot.h"
#include "app/TFhaslo_nowe.h"
#include "layout/WindowLayout.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using layout::IsArea;
using layout::WindowLayout;

struct LayoutTable : ::testing::Test {
  static TMain& Started(test::MainBench& bench) {
    bench.start();
    return *bench.main;
  }
  test::MainBench b;
  TMain& m = Started(b);

  // The area each placed name sits in.
  static std::map<std::string, std::string> Containers(const WindowLayout& w) {
    std::map<std::string, std::string> in;
    for (const layout::Area& a : w.areas)
      for (const layout::Grid& g : a.grids)
        for (const layout::Cell& c : g.cells) in[c.name] = a.name;
    for (const auto& [tabs, pages] : w.pages)
      for (const std::string& page : pages) in[page] = tabs;
    return in;
  }

  // Every control of the form placed once (menus and the status bar apart), every name
  // placed a control or an area, and each inside the area of its group.
  static void CheckPlacement(const WindowLayout& w, const Form& form) {
    SCOPED_TRACE(form.name());
    std::multiset<std::string> placed;
    for (const std::string& name : layout::PlacedNames(w)) placed.insert(name);
    const std::set<std::string> bar(w.statusBar.begin(), w.statusBar.end());
    for (const Control* c : form.controls()) {
      if (c->kind() == ControlKind::MenuItem || bar.count(c->name())) {
        EXPECT_EQ(placed.count(c->name()), 0u) << c->name();
        continue;
      }
      EXPECT_EQ(placed.count(c->name()), 1u) << c->name();
    }
    for (const std::string& name : placed) {
      if (IsArea(name))
        EXPECT_NE(w.area(name), nullptr) << name << " is placed but has no cells";
      else
        EXPECT_NE(form.find(name), nullptr) << name << " is no control";
    }
    const auto in = Containers(w);
    for (const Control* c : form.controls()) {
      if (!c->parent() || !in.count(c->name())) continue;
      bool inside = false;
      for (auto up = in.find(c->name()); up != in.end() && !inside; up = in.find(up->second))
        inside = up->second == c->parent()->name();
      EXPECT_TRUE(inside) << c->name() << " outside " << c->parent()->name();
    }
    for (const layout::Area& a : w.areas)
      for (const layout::Grid& g : a.grids) {
        std::map<std::pair<int, int>, std::string> taken;
        for (const layout::Cell& c : g.cells)
          for (int r = c.row; r < c.row + c.rowSpan; ++r)
            for (int col = c.col; col < c.col + c.colSpan; ++col) {
              auto [it, fresh] = taken.insert({{r, col}, c.name});
              EXPECT_TRUE(fresh) << c.name << " overlaps " << it->second << " in " << a.name;
            }
      }
  }

  // No two captions of a window, or items of a menu, share a letter, and the letter is in the caption.
  static void CheckMnemonics(const WindowLayout& w, const Form& form) {
    std::map<std::string, std::set<char>> used;  // by menu, "" for the window
    for (const auto& [name, letter] : w.mnemonics) {
      const Control* c = form.find(name);
      ASSERT_NE(c, nullptr) << name;
      const std::string scope =
          c->kind() == ControlKind::MenuItem ? (c->parent() ? c->parent()->name() : "menu bar") : "";
      EXPECT_TRUE(used[scope].insert(letter).second) << name << " repeats " << letter;
      std::string upper = c->text();
      for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      EXPECT_NE(upper.find(letter), std::string::npos)
          << name << " \"" << c->text() << "\" has no " << letter;
    }
  }
};

TEST_F(LayoutTable, MainWindowPlacesEveryControlOnceInItsGroup) {
  CheckPlacement(layout::MainWindowLayout(), m);
  CheckMnemonics(layout::MainWindowLayout(), m);
  // The groups Tab walks are the groups the window shows, each once.
  const WindowLayout& w = layout::MainWindowLayout();
  std::set<std::string> groups;
  for (const Control* c : m.controls())
    if (!c->parent() && (c->kind() == ControlKind::GroupBox || c->kind() == ControlKind::Panel) &&
        c->name() != "PasekStanu")
      groups.insert(c->name());
  groups.insert("ButtonKonfig");
  EXPECT_EQ(std::set<std::string>(w.tabOrder.begin(), w.tabOrder.end()), groups);
  EXPECT_EQ(w.tabOrder.size(), groups.size());
}

TEST_F(LayoutTable, SmallWindowsPlaceEveryControlOnce) {
  TFboot boot(m);
  TFhaslo_nowe password(m);
  DefaultSettings shipped;
  TFInfo info(shipped);
  for (Form* form :
       std::initializer_list<Form*>{&boot, &password, &info, &m.FormProgres, &m.FormCom, &m.FormJakieCOM}) {
    const WindowLayout* w = layout::DialogLayout(form->name());
    ASSERT_NE(w, nullptr) << form->name();
    CheckPlacement(*w, *form);
    CheckMnemonics(*w, *form);
  }
  EXPECT_EQ(layout::DialogLayout("Main"), nullptr);
}

// A screen reader hears the words a person reads beside the control, never its internal name.
TEST_F(LayoutTable, ControlsAreSpokenByTheirLabels) {
  const auto spoken = layout::SpokenNames(layout::MainWindowLayout(), m);
  const struct {
    const Control& control;
    const char* said;
  } examples[] = {
      {m.config.phones[2].number, "Telefon 3"},
      {m.config.inputRows[1].on, "IN2 Wejście Załączone"},
      {m.config.inputRows[ConfigView::kSupplyRow].off, "Zasilanie Wejście Wyłączone"},
      {m.config.MatrixBox(3, ConfigView::kSms, 2), "SMS: telefon 2, IN4"},
      {m.config.MatrixBox(7, ConfigView::kVoice, 8), "Voice: telefon 8, ZS"},
      {m.config.Edit_LimitSMS, "Limit SMS"},
      {m.config.outputs[2].tempControl, "OUT3 Temp. steruje"},
      {m.config.Edit_T1Korekta, "Korekta"},
      {m.config.SpinButton1Up, "MAX w górę"},
      {m.Edit_haslo, "HASŁO"},
      {m.Edit_logon, "Stan logowania"},
      {m.ButtonKonfig, "Konfiguracja"},
      {m.log.TabWykres, "Wykres"},
  };
  for (const auto& e : examples) {
    auto it = spoken.find(e.control.name());
    ASSERT_NE(it, spoken.end()) << e.control.name();
    EXPECT_EQ(it->second, e.said) << e.control.name();
  }
  // Every control a user works has a name of words.
  for (const Control* c : m.controls()) {
    switch (c->kind()) {
      case ControlKind::Edit:
      case ControlKind::ComboBox:
      case ControlKind::CheckBox:
      case ControlKind::RichEdit:
      case ControlKind::Button:
      case ControlKind::SpeedButton:
      case ControlKind::Gauge:
      case ControlKind::TabSheet:
        break;
      default:
        continue;
    }
    if (c->name() == "Button_ponownie") continue;  // the status bar's, captioned
    auto it = spoken.find(c->name());
    ASSERT_NE(it, spoken.end()) << c->name();
    EXPECT_NE(it->second, c->name());
  }
  // A label is the buddy of the field it names, so Alt on its letter reaches that field.
  const auto labels = layout::LabelsOf(layout::MainWindowLayout(), m);
  EXPECT_EQ(labels.at("Edit_haslo"), "Label_haslo");
  EXPECT_EQ(labels.at("Edit_IN3N"), "LabelIN3");
  EXPECT_EQ(labels.at("EditPotw"), "LabelPotw");
  EXPECT_EQ(labels.count("Edit_LimitSMS"), 1u);
  EXPECT_EQ(labels.at("Edit_LimitSMS"), "LabelLimitSMS");  // past the counter "LabelSMS"
}

TEST(LayoutCaption, SpokenDropsTheColonAndBlanks) {
  const struct {
    const char *caption, *said;
  } cases[] = {{"HASŁO:", "HASŁO"}, {" Zapis : ", "Zapis"}, {"Temp. steruje", "Temp. steruje"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(layout::Spoken(c.caption), c.said) << c.caption;
}

}  // namespace
}  // namespace kx5
