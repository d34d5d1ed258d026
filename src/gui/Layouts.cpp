#include "gui/Layouts.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <algorithm>
#include <map>

#include "app/TMain.h"
#include "gui/FormView.h"
#include "gui/LogChartView.h"
#include "gui/TableLayout.h"
#include "layout/WindowLayout.h"

namespace kx5 {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

void BuildMenu(Form& form, const layout::WindowLayout& table, QMenuBar* bar) {
  std::map<const Control*, QMenu*> menus;
  for (Control* c : form.controls()) {
    if (c->kind() != ControlKind::MenuItem) continue;
    QObject* made = nullptr;
    if (!c->parent()) {
      QMenu* menu = bar->addMenu(Q(c->text()));
      menus[c] = menu;
      made = menu;
    } else if (QMenu* menu = menus[c->parent()]) {
      made = menu->addAction(Q(c->text()));
    }
    if (!made) continue;
    made->setObjectName(Q(c->name()));
    // A setting that is on or off shows its state in the menu.
    const auto& ticks = table.checkableItems;
    if (auto* action = qobject_cast<QAction*>(made);
        action && std::find(ticks.begin(), ticks.end(), c->name()) != ticks.end())
      action->setCheckable(true);
    if (auto letter = table.mnemonics.find(c->name()); letter != table.mnemonics.end())
      made->setProperty(kMnemonicProperty, QChar(letter->second));
  }
}

}  // namespace

MainLayout BuildMainLayout(TMain& m, QWidget* body, QMenuBar* menuBar, QStatusBar* statusBar) {
  const layout::WindowLayout& table = layout::MainWindowLayout();
  // The log's chart is a chart view; it takes the room the text has, its own sizes settling
  // when it is first shown.
  TableLayout b(m, table, [&m](const Control& c, QWidget* parent) -> QWidget* {
    if (&c != &m.log.Wykres) return nullptr;
    auto* chart = new LogChartView(parent);
    chart->setObjectName(Q(c.name()));
    chart->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    chart->setMinimumSize(0, 0);
    return chart;
  });
  BuildMenu(m, table, menuBar);
  b.build(body);
  // The log's text and chart fill their group without a frame of their own, and the text
  // shows a dozen records before the window grows no further.
  if (auto* tabs = qobject_cast<QTabWidget*>(b.widgetOf(m.log.LogTabs.name()))) tabs->setDocumentMode(true);
  QWidget* log = b.widgetOf(m.log.trm.name());
  log->setMinimumHeight(log->fontMetrics().height() * 12);
  for (const std::string& name : table.statusBar) {
    QWidget* w = b.widget(name, statusBar);
    if (name == table.statusBarFill)
      statusBar->addWidget(w, 1);
    else if (&name == &table.statusBar.back())
      statusBar->addPermanentWidget(w);  // at the bar's right end
    else
      statusBar->addWidget(w);  // as wide as its text
  }
  for (const auto& [name, said] : layout::SpokenNames(table, m))
    if (std::find(table.statusBar.begin(), table.statusBar.end(), name) != table.statusBar.end())
      b.widgetOf(name)->setAccessibleName(Q(said));
  for (const auto& [name, after] : table.tabAfter)
    if (QWidget* w = b.widgetOf(name); w && b.widgetOf(after)) QWidget::setTabOrder(b.widgetOf(after), w);
  return {b.staying(), b.scrolling()};
}

void BuildDialogLayout(Form& form, QWidget* dialog) {
  const layout::WindowLayout* table = layout::DialogLayout(form.name());
  if (!table) return;
  TableLayout b(form, *table);
  b.keepAllPlaces = true;
  b.build(dialog);
  b.rootLayout()->setSizeConstraint(QLayout::SetFixedSize);
  if (auto* title = dialog->findChild<QLabel*>("LabelTitle")) {
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
  }
  // A gauge is wide enough to show progress, also before it is first shown.
  for (QProgressBar* bar : dialog->findChildren<QProgressBar*>())
    bar->setMinimumWidth(bar->fontMetrics().averageCharWidth() * 40);
}

}  // namespace kx5
