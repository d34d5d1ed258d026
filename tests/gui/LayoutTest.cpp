// The designed layouts and their binding: every control has its one widget in
// its group, fields are labelled and wide enough, the matrix reads by row and
// column, the window fits the screens technicians use, and keys reach the
// model's rules.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "WindowFixture.h"
#include "app/TFboot.h"
#include "app/TFhaslo_nowe.h"
#include "config/ConfigCatalogue.h"
#include "gui/Layouts.h"
#include "gui/Program.h"

namespace kx5 {
namespace {

struct LayoutTest : test::WindowFixture {
  void openConfiguration() {
    if (!main.BoxTelefony.visible()) main.ButtonKonfigClick();
    settle();
  }
  // The controls a user types into, ticks or picks from.
  static bool IsInput(const Control& c) {
    switch (c.kind()) {
      case ControlKind::Edit:
      case ControlKind::ComboBox:
      case ControlKind::CheckBox:
      case ControlKind::Memo:
      case ControlKind::RichEdit:
      case ControlKind::Button:
      case ControlKind::SpeedButton:
      case ControlKind::Gauge:
      case ControlKind::MenuItem:
        return true;
      default:
        return false;
    }
  }
  bool inConfigGroup(const Control& c) const {
    for (const Control* p = c.parent(); p; p = p->parent())
      for (const Control* box : main.ConfigBoxes())
        if (p == box) return true;
    return false;
  }
};

// Each window's controls and the objects under it, matched by name both ways.
TEST_F(LayoutTest, EveryControlHasExactlyOneWidgetInsideItsGroupAndEveryWidgetAControl) {
  TFboot boot(main);
  TFhaslo_nowe password(main);
  DefaultSettings shipped;
  TFInfo info(shipped);
  std::vector<std::unique_ptr<FormDialog>> dialogs;
  for (Form* form : std::initializer_list<Form*>{&boot, &password, &info})
    dialogs.push_back(std::make_unique<FormDialog>(*form, nullptr));
  struct Window {
    Form& form;
    QWidget* root;
    FormView& view;
  };
  std::vector<Window> windows{{main, &window, window.view()}};
  for (Form* form : std::initializer_list<Form*>{&main.FormProgres, &main.FormCom, &main.FormJakieCOM}) {
    FormView* view = window.viewOf(*form);
    ASSERT_NE(view, nullptr) << form->name();
    windows.push_back({*form, window.findChild<QWidget*>(QString::fromStdString(form->name())), *view});
  }
  for (auto& d : dialogs) windows.push_back({d->view().form(), d.get(), d->view()});

  // Side windows are children of the main window; Qt's own widgets have inner parts
  // (a tab bar's scroll buttons): neither belongs to the window looked at.
  auto ours = [](QObject* o, QObject* root) {
    for (QObject* up = o; up && up != root; up = up->parent())
      if (qobject_cast<QDialog*>(up) || qobject_cast<QTabBar*>(up)) return false;
    return true;
  };
  for (const Window& w : windows) {
    for (const Control* c : w.form.controls()) {
      const QString name = QString::fromStdString(c->name());
      QObject* object = w.view.objectFor(*c);
      ASSERT_NE(object, nullptr) << w.form.name() << "." << c->name() << " has no widget";
      EXPECT_EQ(object->objectName(), name);
      int found = 0;
      for (QObject* o : w.root->findChildren<QObject*>(name)) found += ours(o, w.root) ? 1 : 0;
      EXPECT_EQ(found, 1) << w.form.name() << "." << c->name();
      if (c->parent()) {
        QObject* group = w.view.objectFor(*c->parent());
        bool inside = false;
        for (QObject* up = object->parent(); up && !inside; up = up->parent()) inside = up == group;
        EXPECT_TRUE(inside) << c->name() << " outside " << c->parent()->name();
      }
    }
    for (QObject* o : w.root->findChildren<QObject*>()) {
      const std::string name = o->objectName().toStdString();
      if (name.empty() || name.rfind("qt_", 0) == 0 || !(o->isWidgetType() || qobject_cast<QAction*>(o)))
        continue;  // only widgets and actions; not layouts
      if (!ours(o, w.root)) continue;
      EXPECT_NE(w.form.find(name), nullptr) << w.form.name() << ": widget " << name << " has no control";
    }
  }
}

// A screen reader hears what a person reads: the caption or the label beside
// the field, never the internal name; and that label is on the screen.
TEST_F(LayoutTest, InputsAreNamedByTheirVisibleLabels) {
  openConfiguration();
  window.show();
  settle();
  for (const Control* c : main.controls()) {
    if (!IsInput(*c)) continue;
    QObject* object = window.view().objectFor(*c);
    QString spoken;
    if (auto* w = qobject_cast<QWidget*>(object)) spoken = w->accessibleName();
    if (auto* a = qobject_cast<QAction*>(object)) spoken = a->text().remove('&');
    if (auto* m = qobject_cast<QMenu*>(object)) spoken = m->title().remove('&');
    EXPECT_FALSE(spoken.isEmpty()) << c->name();
    EXPECT_NE(spoken.toStdString(), c->name());
    if (!inConfigGroup(*c) || c->kind() == ControlKind::Button || !c->text().empty()) continue;
    // A field with no caption of its own: a label in its group says what it is.
    QWidget* group = widget(*main.ConfigBoxes()[0]);
    for (const Control* box : main.ConfigBoxes())
      if (widget(*box)->isAncestorOf(widget(*c))) group = widget(*box);
    bool labelled = false;
    for (QWidget* other : group->findChildren<QWidget*>()) {
      QString text;
      if (auto* label = qobject_cast<QLabel*>(other)) text = label->text().trimmed();
      if (auto* box = qobject_cast<QCheckBox*>(other); box && other != widget(*c))
        text = box->text().remove('&');
      while (text.endsWith(':')) text.chop(1);
      labelled |= other->isVisible() && !text.isEmpty() && spoken.contains(text.trimmed());
    }
    EXPECT_TRUE(labelled) << c->name() << " \"" << spoken.toStdString() << "\" has no visible label";
  }
  const struct {
    const Control& control;
    const char* spoken;
  } examples[] = {
      {main.config.phones[2].number, "Telefon 3"},
      {main.config.inputRows[1].on, "IN2 Wejście Załączone"},
      {main.config.inputRows[ConfigView::kSupplyRow].off, "Zasilanie Wejście Wyłączone"},
      {main.config.MatrixBox(3, ConfigView::kSms, 2), "SMS: telefon 2, IN4"},
      {main.config.MatrixBox(7, ConfigView::kVoice, 8), "Voice: telefon 8, ZS"},
      {main.config.Edit_LimitSMS, "Limit SMS"},
      {main.config.outputs[2].tempControl, "OUT3 Temp. steruje"},
      {main.config.Edit_T1Korekta, "Korekta"},
      {main.Edit_haslo, "HASŁO"},
      {main.Edit_logon, "Stan logowania"},
  };
  for (const auto& e : examples) EXPECT_EQ(widget(e.control)->accessibleName(), e.spoken) << e.control.name();
}

// Phone p and input i of each tab: the box sits in phone p's row and under input i's header.
TEST_F(LayoutTest, MatrixCellsSitAtTheirPhonesRowUnderTheirInputsHeader) {
  openConfiguration();
  window.show();
  static constexpr const char* kParts[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "T1", "T2", "T3"};
  for (auto [tab, page] :
       {std::pair{"TabSMS", ConfigView::kSms}, std::pair{"TabVoice", ConfigView::kVoice}}) {
    widget<QTabWidget>(main.config.TabSMSVoice)->setCurrentIndex(page);
    settle();
    QWidget* sheet = widget(main.config.control(tab));
    for (int phone = 1; phone <= ConfigView::kPhones; ++phone) {
      QWidget* row = widget(main.config.control(std::string("Label") + tab + "Tel" + std::to_string(phone)));
      for (int input = 0; input < ConfigView::kMatrixRows; ++input) {
        QWidget* header = widget(main.config.control(std::string("Label") + tab + kParts[input]));
        QWidget* box = widget(main.config.MatrixBox(input, page, phone));
        const QPoint centre = box->mapTo(sheet, box->rect().center());
        const QRect rowRect(row->mapTo(sheet, QPoint(0, 0)), row->size());
        const QRect headerRect(header->mapTo(sheet, QPoint(0, 0)), header->size());
        EXPECT_TRUE(centre.y() >= rowRect.top() && centre.y() <= rowRect.bottom())
            << box->objectName().toStdString();
        EXPECT_TRUE(centre.x() >= headerRect.left() && centre.x() <= headerRect.right())
            << box->objectName().toStdString() << " not under " << header->objectName().toStdString();
        EXPECT_LT(headerRect.bottom(), rowRect.top() + 1);
      }
    }
  }
}

// A text as long as the device takes shows whole in its field.
TEST_F(LayoutTest, FieldsShowTheirWholeMaximumLength) {
  openConfiguration();
  const QString prose = "Otwarte drzwi magazynu nr 3, sprawdź chłodzenie";
  const QString digits = "+4860123456789012";
  for (const ConfigParameter& entry : kConfigCatalogue) {
    if (entry.kind != ValueKind::Text) continue;
    auto* edit = widget<QLineEdit>(main.config.control(entry.control));
    ASSERT_NE(edit, nullptr) << entry.control;
    const bool number = main.config.control(entry.control).OnKeyPress != nullptr &&
                        !main.config.control(entry.control).Accepts(U'a');
    const QString text = (number ? digits : prose).left(entry.maxLength);
    const int around =
        edit->sizeHint().width() - 17 * edit->fontMetrics().horizontalAdvance(QLatin1Char('x'));
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), edit->width() - around) << entry.control;
  }
}

// Status replies change counters and texts; nothing beside them may shift.
TEST_F(LayoutTest, NoWidgetMovesWhenAStatusReplyChangesTheCounters) {
  openConfiguration();
  window.show();
  main.status.ShowOn();  // the status display as the poll shows it
  main.status.StatusReceived(DecodeStatus(Bytes(13, 0)));
  settle();
  std::map<QWidget*, QRect> before;
  for (QWidget* w : window.findChildren<QWidget*>())
    if (w->isVisible()) before[w] = QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
  main.status.StatusReceived(
      DecodeStatus(Bytes{0xFF, 0x3F, 0x07, 0xFF, 255, 255, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF}));
  settle();
  ASSERT_EQ(main.status.LabelSMS.text(), "255 z");
  for (auto& [w, rect] : before)
    EXPECT_EQ(QRect(w->mapTo(&window, QPoint(0, 0)), w->size()), rect) << w->objectName().toStdString();
}

TEST_F(LayoutTest, TheWholeWindowFitsA1366x768Screen) {
  openConfiguration();
  const QSize natural = window.naturalSize();
  constexpr int kTitleBar = 30;
  EXPECT_LE(natural.width(), 1366);
  EXPECT_LE(natural.height(), 768 - kTitleBar);
  window.resize(natural);
  window.show();
  settle();
  EXPECT_FALSE(window.scrollArea()->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(window.scrollArea()->verticalScrollBar()->isVisible());
}

// Tab from the password field goes group by group in reading order, ending in the event log.
TEST_F(LayoutTest, TabVisitsTheGroupsInOrder) {
  openConfiguration();
  window.show();
  QApplication::setActiveWindow(&window);
  settle();
  // "Stan" only shows: Tab passes it by.
  const std::vector<const Control*> order = {&main.PanelKomunikacji, &main.GroupBox3,     &main.ButtonKonfig,
                                             &main.BoxTelefony,      &main.BoxOpcjeWejsc, &main.BoxOpcjeWyjsc,
                                             &main.BoxCzujnik,       &main.Boxwejscia,    &main.GroupBox8};
  auto groupOf = [&](QWidget* w) {
    for (std::size_t i = 0; i < order.size(); ++i)
      if (widget(*order[i]) == w || widget(*order[i])->isAncestorOf(w)) return static_cast<int>(i);
    return -1;
  };
  widget(main.Edit_haslo)->setFocus(Qt::TabFocusReason);
  settle();
  std::vector<int> visited{groupOf(QApplication::focusWidget())};
  QWidget* log = widget(main.log.trm);
  for (int step = 0; step < 400 && QApplication::focusWidget() != log; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const int group = groupOf(QApplication::focusWidget());
    ASSERT_GE(group, 0) << "focus left the groups at "
                        << QApplication::focusWidget()->objectName().toStdString();
    ASSERT_GE(group, visited.back()) << "back to an earlier group at "
                                     << QApplication::focusWidget()->objectName().toStdString();
    if (group != visited.back()) visited.push_back(group);
  }
  EXPECT_EQ(QApplication::focusWidget(), log);
  EXPECT_EQ(visited.size(), order.size());
  // Tab leaves the log as well: round to the first group, no tab character in the log.
  QTest::keyClick(log, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), log);
  EXPECT_EQ(groupOf(QApplication::focusWidget()), 0)
      << QApplication::focusWidget()->objectName().toStdString() << " "
      << QApplication::focusWidget()->metaObject()->className();
  EXPECT_TRUE(main.log.lines.lines().empty()) << "nothing typed into the log";
}

// A key the field's filter rejects changes nothing, even over a selection.
TEST_F(LayoutTest, ARejectedKeyOverASelectionLeavesTheFieldAsItWas) {
  openConfiguration();
  window.show();
  struct Case {
    Control& field;
    const char* text;
    char key;
  } cases[] = {
      {main.config.Edit_pin, "9137", 'a'},        {main.config.phones[0].number, "+48601", 'x'},
      {main.config.Edit_operator, "+48501", '-'}, {main.config.outputs[1].on, "ZAL2", ' '},
      {main.config.outputs[0].time, "5", 'q'},    {main.Edit_haslo, "9137", 'z'},
  };
  for (const Case& c : cases) {
    c.field.setText(c.text);
    c.field.setColor(clWindow);
    auto* edit = widget<QLineEdit>(c.field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, c.key);
    EXPECT_EQ(c.field.text(), c.text) << c.field.name();
    EXPECT_EQ(edit->text().toStdString(), c.text) << c.field.name();
    EXPECT_TRUE(c.field.color() == clWindow) << c.field.name() << " marked as changed";
    // An accepted key still replaces the selection.
    edit->selectAll();
    QTest::keyClick(edit, c.field.name() == "Edit_Out2zal" ? 'Z' : '7');
    EXPECT_EQ(edit->text().toStdString().size(), 1u) << c.field.name();
  }
}

// Arrow keys and the wheel step MAX, MIN, Korekta and Zapis through the spin's own rules.
TEST_F(LayoutTest, ArrowKeysAndTheWheelStepTheTemperatureSettings) {
  openConfiguration();
  window.show();
  for (Control* field : {&main.config.Edit_T1Max, &main.config.Edit_T1Min, &main.config.Edit_T1Korekta,
                         &main.config.TempZapisz}) {
    auto* edit = widget<QLineEdit>(*field);
    const std::string start = field->text();
    QTest::keyClick(edit, Qt::Key_Up);
    const std::string up = field->text();
    EXPECT_NE(up, start) << field->name();
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(field->text(), start) << field->name();
    QWheelEvent wheel(QPointF(2, 2), edit->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &wheel);
    EXPECT_EQ(field->text(), up) << field->name();
    EXPECT_EQ(edit->text().toStdString(), up);
  }
}

// The model's states show: a red mark on a check box, the style's disabled look,
// a gauge's fill (the log gauge has no colour of its own: not a black box).
TEST_F(LayoutTest, CheckBoxMarksDisabledLooksAndGaugesAreVisible) {
  EXPECT_NE(widget(main.log.TempBar)->palette().color(QPalette::Active, QPalette::Highlight),
            QColor(0, 0, 0));
  EXPECT_EQ(widget(main.status.BarRSSI)->palette().color(QPalette::Active, QPalette::Highlight),
            QColor(0, 0, 255));
  openConfiguration();
  auto* box = widget<QCheckBox>(main.config.outputs[1].normallyClosed);
  main.config.outputs[1].normallyClosed.setColor(clRed);
  EXPECT_TRUE(box->autoFillBackground());
  EXPECT_EQ(box->palette().color(QPalette::Active, QPalette::Window), QColor(255, 0, 0));

  auto* edit = widget<QLineEdit>(main.config.phones[0].number);
  main.config.phones[0].number.setEnabled(false);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 153));
  EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base),
            QApplication::palette(edit).color(QPalette::Disabled, QPalette::Base));
}

TEST_F(LayoutTest, MenusAndMainButtonsHaveKeyboardLetters) {
  const struct {
    const Control& control;
    const char* shown;
  } cases[] = {
      {main.Plik1, "&Plik"}, {main.Odczyt1, "&Odczyt"},          {main.Dane1, "&Dane"},
      {main.Info1, "&Info"}, {main.Oprogramie1, "&O programie"}, {main.ButtonKonfig, "&Konfiguracja"}};
  for (const auto& c : cases) {
    QObject* o = window.view().objectFor(c.control);
    QString shown;
    if (auto* m = qobject_cast<QMenu*>(o)) shown = m->title();
    if (auto* a = qobject_cast<QAction*>(o)) shown = a->text();
    if (auto* b = qobject_cast<QAbstractButton*>(o)) shown = b->text();
    EXPECT_EQ(shown.toStdString(), c.shown) << c.control.name();
  }
}

// The progress window grows to its whole caption; it has no title bar, so no buttons there
// (a window manager adds them to any), and closing it does not hide the work going on.
TEST_F(LayoutTest, TheProgressWindowShowsItsWholeCaptionAndStaysUntilTheEnd) {
  main.FormProgres.Start("Wysyłam konfiguracje do nadajnika");
  settle();
  auto* dialog = window.findChild<QDialog*>("FormProgres");
  auto* label = dialog->findChild<QLabel*>("Label_Bar");
  ASSERT_NE(label, nullptr);
  EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
  EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
  dialog->close();
  QTest::keyClick(dialog, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(dialog->isVisible());
  main.FormProgres.Finish();
  settle();
  EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace kx5
