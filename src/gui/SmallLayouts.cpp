// The small windows' layouts and the main window's status bar.
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "app/TMain.h"
#include "gui/LayoutBuilder.h"
#include "gui/Layouts.h"

namespace kx5 {

using namespace layout;

void BuildStatusBar(TMain& m, QStatusBar* bar) {
  Builder b(m);
  // As wide as its text: the window's messages beside it keep the rest of the bar.
  bar->addWidget(b.widget("Label_stan_portu", bar));
  QWidget* again = b.widget("Button_ponownie", bar);
  again->setAccessibleName(Spoken(Q(m.reconnect.Button_ponownie.text())));
  again->setProperty(kMnemonicProperty, QChar('N'));  // "Połącz po&nownie"
  bar->addPermanentWidget(again);
  // The offer is about connecting: Tab reaches it straight after "POŁĄCZ".
  if (auto* connect = bar->window()->findChild<QWidget*>("Button_polacz"))
    QWidget::setTabOrder(connect, again);
}

void BuildDialogLayout(Form& form, QWidget* dialog) {
  struct Part {
    const char* form;
    const char* container;  // null: the window itself
    std::initializer_list<WidgetCell> cells;
  };
  // One row per label and field; a longer form is one more line here.
  static const Part kParts[] = {
      {"FormProgres", nullptr, {{"Panel_bar", 0, 0}}},
      {"FormProgres", "Panel_bar", {{"Label_Bar", 0, 0}, {"Bar", 1, 0}}},
      {"FormCom", nullptr, {{"Label1", 0, 0}}},
      {"FormJakieCOM",
       nullptr,
       {{"Label1", 0, 0, 1, 2}, {"PortyCom", 1, 0}, {"DevCom", 1, 1}, {"Button1", 2, 0, 1, 2}}},
      {"FInfo",
       nullptr,
       {{"LabelTitle", 0, 0}, {"LabelContact", 1, 0}, {"LabelMaker", 2, 0}, {"ButtonOK", 3, 0}}},
      {"TFboot",
       nullptr,
       {{"Label1", 0, 0, 1, 2},
        {"Button1", 1, 0},
        {"LabelNazwaPliku", 1, 1},
        {"ButtonStart", 2, 0},
        {"BarBoot", 2, 1}}},
      {"TFhaslo_nowe",
       nullptr,
       {{"Label1", 0, 0},
        {"Edit_haslo_nowe", 0, 1},
        {"Label2", 1, 0},
        {"Edit_haslo_powtorz", 1, 1},
        {"Button1", 9, 0},
        {"Button2", 9, 1}}},
  };
  static const std::map<std::string, char> kDialogMnemonics = {{"TFboot.Button1", 'P'},
                                                               {"TFboot.ButtonStart", 'S'},
                                                               {"TFhaslo_nowe.Button1", 'Z'},
                                                               {"TFhaslo_nowe.Button2", 'A'},
                                                               {"FormJakieCOM.Button1", 'O'}};
  Builder b(form);
  b.keepAllPlaces = true;
  for (const Part& part : kParts) {
    if (form.name() != part.form) continue;
    QWidget* parent = part.container ? dialog->findChild<QWidget*>(part.container) : dialog;
    QGridLayout* grid = b.grid(parent, part.cells);
    if (!part.container) grid->setSizeConstraint(QLayout::SetFixedSize);
    if (part.container) grid->setContentsMargins(kMargin, kSpacing, kMargin, kMargin);
  }
  for (QWidget* w : b.created()) {
    auto letter = kDialogMnemonics.find(form.name() + "." + w->objectName().toStdString());
    if (letter != kDialogMnemonics.end()) w->setProperty(kMnemonicProperty, QChar(letter->second));
  }
  if (auto* title = dialog->findChild<QLabel*>("LabelTitle")) {
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
  }
  // A gauge is wide enough to show progress, also before it is first shown.
  for (QProgressBar* bar : dialog->findChildren<QProgressBar*>())
    bar->setMinimumWidth(bar->fontMetrics().averageCharWidth() * 40);
  ChainTabOrder(b.created());
}

}  // namespace kx5
