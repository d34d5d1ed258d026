#include "gui/TableLayout.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSizePolicy>
#include <QStyle>
#include <QTabWidget>
#include <stdexcept>

#include "gui/FormView.h"
#include "gui/Keyboard.h"
#include "gui/Layouts.h"
#include "status/StatusFormat.h"

namespace kx5 {

namespace {

// In pixels, as the Win32 window has them: round an area's grids, between columns, between rows.
constexpr int kMargin = 6;
constexpr int kSpacing = 4;
constexpr int kRowSpacing = 2;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Controls that take their whole cell; the others keep their size where the cell aligns them.
bool FillsCell(ControlKind kind) {
  switch (kind) {
    case ControlKind::RichEdit:
    case ControlKind::PageControl:
    case ControlKind::GroupBox:
    case ControlKind::Memo:
    case ControlKind::Gauge:
    case ControlKind::Panel:
    case ControlKind::StatusBar:
    case ControlKind::Button:
      return true;
    default:
      return false;
  }
}

Qt::Alignment AlignmentOf(layout::Align align) {
  switch (align) {
    case layout::Align::Centre:
      return Qt::AlignCenter;
    case layout::Align::End:
      return Qt::AlignRight | Qt::AlignVCenter;
    case layout::Align::Start:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

int FieldWidth(const QWidget& field, int chars, bool digits) {
  const QFontMetrics fm = field.fontMetrics();
  // A number takes the width of its widest character; a text that of a typical message.
  static const QString kTypical = "Alarm: chłodnia nr 2, wyłączone zasilanie 230V";
  int perChar =
      digits ? std::max(fm.horizontalAdvance(QLatin1Char('0')), fm.horizontalAdvance(QLatin1Char('+')))
             : std::max(fm.averageCharWidth(),
                        (fm.horizontalAdvance(kTypical) + int(kTypical.size()) - 1) / int(kTypical.size()));
  // A short text is often a code in capitals ("ZAL2"): room for the widest letter.
  if (!digits && chars <= 5) perChar = std::max(perChar, fm.horizontalAdvance(QLatin1Char('W')));
  // What the line edit needs round its text: the frame and the margins.
  const auto* edit = qobject_cast<const QLineEdit*>(&field);
  const int around = edit ? edit->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x')) : 8;
  if (edit && edit->echoMode() != QLineEdit::Normal)
    perChar = std::max(perChar, fm.horizontalAdvance(QChar(0x25CF)));
  return chars * perChar + around;
}

TableLayout::TableLayout(Form& form, const layout::WindowLayout& table, Maker make)
    : form_(form), table_(table), make_(std::move(make)) {}

Control& TableLayout::control(const std::string& name) const {
  Control* c = form_.find(name);
  if (!c) throw std::logic_error("layout names no control " + name);
  return *c;
}

QWidget* TableLayout::widgetOf(const std::string& name) const {
  auto it = made_.find(name);
  return it == made_.end() ? nullptr : it->second;
}

QWidget* TableLayout::staying() const {
  const layout::Area* root = table_.area(table_.root);
  for (const layout::Grid& grid : root->grids)
    for (const layout::Cell& cell : grid.cells)
      if (QWidget* w = widgetOf(cell.name); w && w != scroll_) return w;
  return nullptr;
}

QWidget* TableLayout::widget(const std::string& name, QWidget* parent) {
  const Control& c = control(name);
  QWidget* w = make_ ? make_(c, parent) : nullptr;
  if (!w) w = CreateWidget(c, parent);
  made_[name] = w;
  // Inside a group a hidden control keeps its place: nothing moves when it shows.
  if (c.parent() || keepAllPlaces) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  if (c.kind() == ControlKind::Edit) {
    auto sample = table_.fieldSample.find(name);
    const std::vector<std::string> values = layout::FieldValueTexts(name);
    if (!values.empty()) {
      int widest = 0;
      for (const std::string& v : values) widest = std::max(widest, w->fontMetrics().horizontalAdvance(Q(v)));
      // One pixel more for the cursor after the text, which the edit keeps in view.
      w->setFixedWidth(FieldWidth(*w, 0, false) + widest + 2);
    } else if (c.maxLength() > 0) {
      w->setFixedWidth(FieldWidth(*w, c.maxLength(), !c.Accepts(U'a')));
    } else if (sample != table_.fieldSample.end()) {
      w->setFixedWidth(FieldWidth(*w, 0, false) + w->fontMetrics().horizontalAdvance(Q(sample->second)) + 2);
    } else {
      w->setFixedWidth(FieldWidth(*w, 10, false));
    }
  }
  if (auto widest = table_.widestText.find(name); widest != table_.widestText.end()) {
    int text = w->fontMetrics().horizontalAdvance(Q(widest->second));
    // The modem's state: measured over every text its codes bring, since the widest in letters
    // is not the widest on the screen.
    if (name == "StatusBar")
      for (int code = 0; code < 256; ++code)
        text = std::max(
            text, w->fontMetrics().horizontalAdvance(Q(ModemStateText(static_cast<std::uint8_t>(code)))));
    w->setMinimumWidth(text + 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 4);
    // Set on the policy it has, which keeps its place when hidden.
    QSizePolicy policy = w->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    w->setSizePolicy(policy);
    if (auto* label = qobject_cast<QLabel*>(w); label && c.kind() == ControlKind::Label)
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  if (auto letter = table_.mnemonics.find(name); letter != table_.mnemonics.end())
    w->setProperty(kMnemonicProperty, QChar(letter->second));
  return w;
}

void TableLayout::build(QWidget* root) {
  root_ = root;
  fill(*table_.area(table_.root), root);
  nameAndChain();
}

void TableLayout::fill(const layout::Area& area, QWidget* w) { w->setLayout(arrange(area, w)); }

QLayout* TableLayout::arrange(const layout::Area& area, QWidget* parent) {
  // A part of the window is no box of its own: its grids reach its edges.
  const int margin = layout::IsArea(area.name) && area.name != table_.root ? 0 : kMargin;
  if (area.grids.size() == 1 && !area.stretchAfter) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(margin, margin, margin, margin);
    fillGrid(area.grids.front(), grid, parent);
    return grid;
  }
  // Grids one under the other; the height left goes to the grid with stretching rows (else the
  // last), unless the area keeps it empty below them.
  auto* column = new QVBoxLayout;
  column->setContentsMargins(margin, margin, margin, margin);
  column->setSpacing(kSpacing);
  std::size_t grows = area.grids.size() - 1;
  for (std::size_t i = area.grids.size(); i-- > 0;)
    if (!area.grids[i].rowStretch.empty()) grows = i;
  for (std::size_t i = 0; i < area.grids.size(); ++i) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    column->addLayout(grid, !area.stretchAfter && i == grows ? 1 : 0);
    fillGrid(area.grids[i], grid, parent);
  }
  if (area.stretchAfter) column->addStretch(1);
  return column;
}

void TableLayout::fillGrid(const layout::Grid& grid, QGridLayout* into, QWidget* parent) {
  into->setHorizontalSpacing(grid.columnGap >= 0 ? grid.columnGap : kSpacing);
  into->setVerticalSpacing(grid.rowGap >= 0 ? grid.rowGap : kRowSpacing);
  for (const layout::Cell& cell : grid.cells) {
    // A part inside a part of the window is a grid inside its grid; the window's own parts are
    // widgets, which it sizes and watches.
    const layout::Area* part = layout::IsArea(cell.name) ? table_.area(cell.name) : nullptr;
    if (part && !part->scrolls && parent != root_) {
      into->addLayout(arrange(*part, parent), cell.row, cell.col, cell.rowSpan, cell.colSpan);
      continue;
    }
    QWidget* w = place(cell.name, parent);
    const Control* c = form_.find(cell.name);
    const bool fills = !c || FillsCell(c->kind());
    if (auto* label = qobject_cast<QLabel*>(w); label && cell.align != layout::Align::Start)
      label->setAlignment(AlignmentOf(cell.align));
    into->addWidget(w, cell.row, cell.col, cell.rowSpan, cell.colSpan,
                    fills ? Qt::Alignment() : AlignmentOf(cell.align));
  }
  for (const auto& [row, share] : grid.rowStretch) into->setRowStretch(row, share);
  for (const auto& [col, share] : grid.colStretch) into->setColumnStretch(col, share);
  for (const auto& [col, width] : grid.colMinimum) into->setColumnMinimumWidth(col, width);
  // A spin button steps the field in the cell left of it, and is as high as that field.
  for (const layout::Cell& cell : grid.cells) {
    const Control* spin = form_.find(cell.name);
    if (!spin || spin->kind() != ControlKind::SpinButton) continue;
    for (const layout::Cell& field : grid.cells)
      if (field.row == cell.row && field.col == cell.col - 1) {
        QWidget* edit = widgetOf(field.name);
        edit->setProperty(kSpinProperty, Q(cell.name));
        widgetOf(cell.name)->setFixedHeight(edit->sizeHint().height());
      }
  }
  if (grid.matrix) {
    ArrowKeysMoveThroughGrid(into);
    matrices_.push_back(into);
  }
}

QWidget* TableLayout::place(const std::string& name, QWidget* parent) {
  const layout::Area* area = table_.area(name);
  if (layout::IsArea(name)) {
    if (!area) throw std::logic_error("layout names no area " + name);
    QWidget* w = nullptr;
    if (area->scrolls) {
      scroll_ = new QScrollArea(parent);
      scroll_->setWidgetResizable(true);
      scroll_->setFrameShape(QFrame::NoFrame);
      scroll_->setFocusPolicy(Qt::NoFocus);  // not a stop of its own for Tab
      auto* content = new QWidget;
      fill(*area, content);
      scroll_->setWidget(content);
      w = scroll_;
    } else {
      w = new QWidget(parent);
      fill(*area, w);
    }
    made_[name] = w;
    return w;
  }
  QWidget* w = widget(name, parent);
  if (auto pages = table_.pages.find(name); pages != table_.pages.end()) {
    auto* tabs = qobject_cast<QTabWidget*>(w);
    if (!tabs) throw std::logic_error("pages of no tab control " + name);
    for (const std::string& page : pages->second) {
      QWidget* sheet = widget(page, tabs);
      tabs->addTab(sheet, Q(control(page).text()));
      if (const layout::Area* inside = table_.area(page)) fill(*inside, sheet);
    }
    MnemonicFocusesPage(tabs);
  } else if (area && w->layout()) {
    // A control that lays out its own parts (a spin button's arrows, one under the other).
    for (const layout::Grid& grid : area->grids)
      for (const layout::Cell& cell : grid.cells) {
        QWidget* part = widget(cell.name, w);
        part->setFixedWidth(part->fontMetrics().height() + 2);
        part->setMinimumHeight(1);
        w->layout()->addWidget(part);
      }
  } else if (area) {
    fill(*area, w);
  }
  return w;
}

void TableLayout::nameAndChain() {
  for (const auto& [name, said] : layout::SpokenNames(table_, form_))
    if (QWidget* w = widgetOf(name)) w->setAccessibleName(Q(said));
  // A label is its field's buddy: its letter reaches the field.
  for (const auto& [field, label] : layout::LabelsOf(table_, form_))
    if (auto* l = qobject_cast<QLabel*>(widgetOf(label)))
      if (QWidget* w = widgetOf(field)) l->setBuddy(w);
  // Tab goes through the groups in the table's order and through each group's cells in theirs,
  // passing by what takes no focus from Tab.
  QWidget* previous = nullptr;
  for (const std::string& name : layout::PlacedNames(table_)) {
    QWidget* w = layout::IsArea(name) ? nullptr : widgetOf(name);
    if (!w || !(w->focusPolicy() & Qt::TabFocus)) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
  for (QGridLayout* grid : matrices_) GridIsOneTabStop(grid);
}

}  // namespace kx5
