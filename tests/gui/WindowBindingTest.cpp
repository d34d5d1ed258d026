/*
 * Drives the main window's Qt widgets with synthetic keys, clicks and focus events and checks that
 * each control of the model and the object bound to it agree afterwards. Input goes from the
 * widget to the model, whose rules may refuse or replace it, and the result comes back to the
 * widget; changes made directly on the model must show as well. The fixture builds a new program,
 * window and recording host for each test, so no state carries over between tests.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <functional>

#include "WindowFixture.h"
#include "eventlog/LogView.h"
#include "gui/LogWidget.h"
#include "gui/Program.h"

namespace kx5 {
namespace {

using WindowBindingTest = test::WindowFixture;

TEST_F(WindowBindingTest, EveryControlOfEveryWindowHasANamedAccessibleObject) {
  for (Form* form :
       std::initializer_list<Form*>{&main, &main.FormProgres, &main.FormCom, &main.FormJakieCOM}) {
    // A form without a view gives null here, so the assertion has to stop the test before the view
    // is used.
    FormView* view = program.window().viewOf(*form);
    ASSERT_NE(view, nullptr) << form->name();
    for (const Control* c : form->controls()) {
      QObject* object = view->objectFor(*c);
      ASSERT_NE(object, nullptr) << form->name() << "." << c->name();
      EXPECT_EQ(object->objectName().toStdString(), c->name());
      QString accessible;
      // A bound object is either a widget or an action. An action has no accessible name, so its
      // text counts instead; an object of any other type leaves the string empty and fails.
      if (auto* w = qobject_cast<QWidget*>(object)) accessible = w->accessibleName();
      if (auto* a = qobject_cast<QAction*>(object)) accessible = a->text();
      EXPECT_FALSE(accessible.isEmpty()) << c->name();
    }
  }
  // The loop accepts any non-empty name, so one exact caption is checked too.
  EXPECT_EQ(widget<QLineEdit>(main.Edit_haslo)->accessibleName(), "HASŁO");
}

// Keys reach the model, whose rules decide; the field then shows the model's text.
TEST_F(WindowBindingTest, KeysGoThroughTheModelsFilterAndLimit) {
  struct Case {
    const char* what;
    bool selectAll;
    int backspaces;
    const char* typed;
    const char* clipboard;  // pasted with Ctrl+V after typing, when given
    const char* expected;
  } cases[] = {
      {"a letter is dropped, a digit typed", false, 2, "x5", nullptr, "915"},
      {"no fifth character", false, 0, "12", nullptr, "9137"},
      {"typing over a selection replaces it", true, 0, "42", nullptr, "42"},
      {"paste skips the key filter but keeps the limit", true, 0, "", "12ab34", "12ab"},
  };
  auto* edit = widget<QLineEdit>(main.Edit_haslo);
  for (const Case& c : cases) {
    // Each case starts from the same four digits. In the first, two backspaces leave "91", the "x"
    // is refused and the "5" gives "915".
    main.Edit_haslo.setText("9137");
    QTest::keyClick(edit, Qt::Key_End);
    if (c.selectAll) edit->selectAll();
    for (int i = 0; i < c.backspaces; ++i) QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, c.typed);
    // Pasted letters pass, but the text is cut at four characters: "12ab34" ends as "12ab".
    if (c.clipboard) {
      QApplication::clipboard()->setText(c.clipboard);
      QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(main.Edit_haslo.text(), c.expected) << c.what;
    EXPECT_EQ(edit->text().toStdString(), c.expected) << c.what;
  }
}

// A key's text is judged by its characters, not its UTF-16 units: an emoji (a surrogate
// pair) or a joiner is refused like any character outside Windows-1250, never put into
// the field behind the model's back.
TEST_F(WindowBindingTest, CharactersOutsideTheCodePageAreRefusedAsTyped) {
  const struct {
    const char32_t* typed;
    const char* expected;
  } cases[] = {
      {U"Zaż", "Zaż"},
      {U"A\U0001F600", "A"},
      {U"ñø", ""},
      {U"é\u200D", "é"},
  };
  Control& field = main.config.inputRows[0].on;
  auto* edit = widget<QLineEdit>(field);
  for (const auto& c : cases) {
    field.setText("");
    // One event per code point: U+1F600 arrives as a single key whose text is two UTF-16 units.
    for (const char32_t* ch = c.typed; *ch; ++ch)
      QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString::fromUcs4(ch, 1), Qt::NoModifier);
    EXPECT_EQ(field.text(), c.expected);
    EXPECT_EQ(edit->text().toStdString(), c.expected);
  }
}

TEST_F(WindowBindingTest, LeavingTheFieldRunsItsExitRule) {
  auto* edit = widget<QLineEdit>(main.Edit_haslo);
  main.Edit_haslo.setText("12");
  // Sent directly, the event needs no shown or active window, and its handler has finished when
  // the call returns.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(edit, &out);
  EXPECT_EQ(edit->text(), "9137");
}

TEST_F(WindowBindingTest, ModelChangesShowAndTheWindowGrowsWithTheConfigurationGroups) {
  auto* status = widget<QLineEdit>(main.Edit_status);
  EXPECT_EQ(status->text(), "ROZŁĄCZONY");
  EXPECT_EQ(status->palette().color(QPalette::Base), QColor(255, 0, 0));
  EXPECT_TRUE(status->isReadOnly());
  // Both widths are read before the click, as the baseline for growing and for shrinking back to
  // exactly the same width.
  const int narrow = program.window().width();
  const int narrowNeed = program.window().naturalSize().width();
  widget<QPushButton>(main.ButtonKonfig)->click();
  QApplication::processEvents();
  EXPECT_TRUE(main.BoxTelefony.visible());
  EXPECT_GT(program.window().naturalSize().width(), narrowNeed * 2);
  EXPECT_GT(program.window().width(), narrow);
  widget<QPushButton>(main.ButtonKonfig)->click();
  QApplication::processEvents();
  EXPECT_EQ(program.window().width(), narrow);
}

TEST_F(WindowBindingTest, MenuItemsForwardTheirClicks) {
  widget<QAction>(main.Oprogramie1)->trigger();
  // Comparing the whole list also catches a dialog opened twice.
  EXPECT_EQ(host.modals, std::vector<std::string>{"FInfo"});
}

// The log widget mirrors the log model, colours included.
TEST_F(WindowBindingTest, TheLogWidgetFollowsTheLogModel) {
  auto* view = dynamic_cast<LogWidget*>(program.window().view().objectFor(main.log.trm));
  ASSERT_NE(view, nullptr);
  LogView& log = main.log.lines;
  // The steps build on one another, so their order matters: each expected text includes what
  // earlier steps left.
  const struct {
    std::function<void()> change;
    const char* shown;
  } steps[] = {
      {[&] { log.AppendLine("a", clRed); }, "a"},
      {[&] { log.AppendLine("b", clBlue); }, "a\nb"},
      {[&] { log.Clear(); }, ""},
      {[&] {
         log.ReplaceAll({{"x", clGreen}, {"y", clBlack}});
       },
       "x\ny"},
      {[&] { log.AppendInCurrentColor(" Koniec historii"); }, "x\ny\n Koniec historii"},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(view->toPlainText().toStdString(), step.shown);
    // The character count includes the final paragraph separator: "x\ny" counts 4, so the caret
    // belongs at 3, and an empty log gives 0.
    EXPECT_EQ(view->textCursor().position(), view->document()->characterCount() - 1) << "caret at the end";
  }
  // The first block is now the "x" that the replacement brought in as clGreen.
  const QTextBlock first = view->document()->begin();
  EXPECT_EQ(first.begin().fragment().charFormat().foreground().color(), QColor(0, 128, 0));
}

}  // namespace
}  // namespace kx5
