// What a screen reader gets from each window, asked the way it asks (the widget's accessible
// interface, the drop-downs' own among them), is what the layout table says, after the binder
// has mirrored the model onto the widgets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <memory>

#include "WindowFixture.h"
#include "app/TFboot.h"
#include "app/TFhaslo_nowe.h"
#include "layout/WindowLayout.h"

namespace kx5 {
namespace {

using LayoutTableWindowTest = test::WindowFixture;

TEST_F(LayoutTableWindowTest, EveryWindowIsSaidAsItsTableSays) {
  TFboot boot(main);
  TFhaslo_nowe password(main);
  DefaultSettings shipped;
  TFInfo info(shipped);
  std::vector<std::unique_ptr<FormDialog>> dialogs;
  std::vector<std::pair<Form*, FormView*>> windows{{&main, &window.view()}};
  for (Form* form : std::initializer_list<Form*>{&main.FormProgres, &main.FormCom, &main.FormJakieCOM})
    windows.push_back({form, window.viewOf(*form)});
  for (Form* form : std::initializer_list<Form*>{&boot, &password, &info}) {
    dialogs.push_back(std::make_unique<FormDialog>(*form, nullptr));
    windows.push_back({form, &dialogs.back()->view()});
  }
  for (auto [form, view] : windows) {
    ASSERT_NE(view, nullptr) << form->name();
    const layout::WindowLayout* table =
        form == &main ? &layout::MainWindowLayout() : layout::DialogLayout(form->name());
    ASSERT_NE(table, nullptr) << form->name();
    const auto spoken = layout::SpokenNames(*table, *form);
    for (const auto& [name, said] : spoken) {
      QAccessibleInterface* reader =
          QAccessible::queryAccessibleInterface(view->objectFor(*form->find(name)));
      ASSERT_NE(reader, nullptr) << form->name() << "." << name;
      EXPECT_EQ(reader->text(QAccessible::Name).toStdString(), said) << form->name() << "." << name;
    }
  }
}

}  // namespace
}  // namespace kx5
