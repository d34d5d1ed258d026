#pragma once
// The layouts' builder: places widgets of a form's controls in grids, labels beside
// their fields and headers over columns, and names each for screen readers. Shared
// by the main window's layouts and the small windows'.
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSizePolicy>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ConfigFields.h"
#include "controls/Control.h"
#include "gui/FormView.h"
#include "gui/Keyboard.h"
#include "gui/LayoutNames.h"
#include "gui/Layouts.h"
#include "status/StatusFormat.h"

namespace kx5::layout {

inline constexpr int kSpacing = 4;
inline constexpr int kMargin = 6;
inline constexpr int kRowSpacing = 2;

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// One widget in a grid. `label` names the label that speaks for it when that is
// not the one just left of it (a label above, a long caption). Named apart from the layout
// tables' `Cell` of this namespace: two classes of one name break the one-definition rule, and
// the linker then keeps one of the two vectors' code for both (the sanitizer build aborted in it).
struct WidgetCell {
  const char* name;
  int row, col, rowSpan = 1, colSpan = 1;
  const char* label = nullptr;
};

inline QString Spoken(const QString& caption) {
  QString text = caption.trimmed();
  while (text.endsWith(':')) text.chop(1);
  return text.trimmed();
}

class Builder {
 public:
  explicit Builder(Form& form) : form_(form) {}

  Control& control(std::string_view name) const {
    Control* c = form_.find(name);
    if (!c) throw std::logic_error("layout names no control " + std::string(name));
    return *c;
  }

  QWidget* widget(std::string_view name, QWidget* parent) {
    const Control& c = control(name);
    QWidget* w = CreateWidget(c, parent);
    created_.push_back(w);
    const std::string key(name);
    // Inside a group a hidden control keeps its place: nothing moves when it shows.
    if (c.parent() || keepAllPlaces) {
      QSizePolicy policy = w->sizePolicy();
      policy.setRetainSizeWhenHidden(true);
      w->setSizePolicy(policy);
    }
    if (c.kind() == ControlKind::Edit) {
      auto sample = kFieldSample.find(key);
      const std::vector<std::string> values = FieldValueTexts(key);
      if (!values.empty()) {
        int widest = 0;
        for (const std::string& v : values)
          widest = std::max(widest, w->fontMetrics().horizontalAdvance(Q(v)));
        // One pixel more for the cursor after the text, which the edit keeps in view.
        w->setFixedWidth(FieldWidth(*w, 0, false) + widest + 2);
      } else if (c.maxLength() > 0)
        w->setFixedWidth(FieldWidth(*w, c.maxLength(), !c.Accepts(U'a')));
      else if (sample != kFieldSample.end())
        w->setFixedWidth(FieldWidth(*w, 0, false) + w->fontMetrics().horizontalAdvance(sample->second) + 2);
      else
        w->setFixedWidth(FieldWidth(*w, 10, false));
    }
    if (auto widest = kWidestText.find(key); widest != kWidestText.end()) {
      int text = w->fontMetrics().horizontalAdvance(widest->second);
      // The modem's state: measured over every text its codes bring, since the widest in letters
      // is not the widest on the screen.
      if (key == "StatusBar")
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
    if (auto spoken = kSpoken.find(key); spoken != kSpoken.end()) w->setAccessibleName(spoken->second);
    // A configuration field is named as the field table names it, the words of its labels.
    if (const FieldMeta* field = FieldOfControl(key)) w->setAccessibleName(Q(field->label));
    if (auto letter = kMnemonics.find(key); letter != kMnemonics.end())
      w->setProperty(kMnemonicProperty, QChar(letter->second));
    return w;
  }

  // The cells into `grid`, in table order (which is the tab order). A field
  // speaks as the label just left of it (or the one its cell names), joined
  // with the header over its column when the grid has a header row, and after
  // `prefix` (the output a field belongs to).
  void grid(QWidget* parent, QGridLayout* grid, std::initializer_list<WidgetCell> cells,
            bool headerRow = false, const QString& prefix = {}) {
    std::map<std::pair<int, int>, const WidgetCell*> at;
    std::map<const WidgetCell*, QWidget*> made;
    for (const WidgetCell& cell : cells) {
      QWidget* w = widget(cell.name, parent);
      const ControlKind kind = control(cell.name).kind();
      const bool stretches = kind == ControlKind::RichEdit || kind == ControlKind::PageControl ||
                             kind == ControlKind::GroupBox || kind == ControlKind::Memo ||
                             kind == ControlKind::Gauge || kind == ControlKind::Panel ||
                             kind == ControlKind::StatusBar || kind == ControlKind::Button;
      grid->addWidget(w, cell.row, cell.col, cell.rowSpan, cell.colSpan,
                      stretches ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter);
      at[{cell.row, cell.col}] = &cell;
      made[&cell] = w;
    }
    auto labelAt = [&](int row, int col) -> QLabel* {
      auto it = at.find({row, col});
      if (it == at.end() || control(it->second->name).kind() != ControlKind::Label) return nullptr;
      if (kWidestText.count(it->second->name)) return nullptr;  // a counter, not a caption
      return qobject_cast<QLabel*>(made[it->second]);
    };
    for (const WidgetCell& cell : cells) {
      QWidget* w = made[&cell];
      const Control& c = control(cell.name);
      if (c.kind() == ControlKind::Label || c.kind() == ControlKind::GroupBox ||
          c.kind() == ControlKind::Panel)
        continue;
      QString name;
      QLabel* beside = nullptr;
      if (cell.label) {
        QWidget* captioned = parent->findChild<QWidget*>(cell.label);
        if ((beside = qobject_cast<QLabel*>(captioned)) == nullptr && captioned)
          name = Spoken(captionOf(captioned));
      } else {
        for (int col = cell.col - 1; col >= 0 && !beside; --col) {
          beside = labelAt(cell.row, col);
          auto it = at.find({cell.row, col});
          if (!beside && it != at.end() && !kWidestText.count(it->second->name)) break;
        }
      }
      // In a table with headers the row's caption is in its first column.
      if (!beside && !cell.label && headerRow) beside = labelAt(cell.row, 0);
      if (beside) {
        beside->setBuddy(w);
        name = Spoken(captionOf(beside));
      }
      if (headerRow && cell.row > 0) {
        for (int col = cell.col; col >= 0; --col)
          if (QLabel* header = labelAt(0, col)) {
            name = (name.isEmpty() ? "" : name + " ") + Spoken(captionOf(header));
            break;
          }
      }
      if (name.isEmpty() && !c.text().empty() && c.kind() != ControlKind::Edit &&
          c.kind() != ControlKind::ComboBox)
        name = Spoken(Q(c.text()));
      if (!name.isEmpty() && w->accessibleName().isEmpty()) w->setAccessibleName(prefix + name);
    }
  }

  QGridLayout* grid(QWidget* group, std::initializer_list<WidgetCell> cells, bool headerRow = false,
                    const QString& prefix = {}) {
    auto* layout = new QGridLayout(group);
    Tight(layout);
    grid(group, layout, cells, headerRow, prefix);
    return layout;
  }

  // A spin button beside its field: two arrows, and the field steps through
  // them from the arrow keys and the wheel too.
  QWidget* spin(const std::string& name, QWidget* parent, QWidget* field, const QString& spoken) {
    QWidget* box = widget(name, parent);
    box->setAccessibleName(spoken);
    box->setFixedHeight(field->sizeHint().height());
    for (const char* arrow : {"Up", "Down"}) {
      QWidget* button = widget(name + arrow, box);
      button->setAccessibleName(spoken + (arrow[0] == 'U' ? " w górę" : " w dół"));
      button->setFixedWidth(button->fontMetrics().height() + 2);
      button->setMinimumHeight(1);
      box->layout()->addWidget(button);
    }
    field->setProperty(kSpinProperty, Q(name));
    return box;
  }

  // A label's caption as the model has it (the binder shows it later).
  QString captionOf(const QWidget* label) const {
    return Q(control(label->objectName().toStdString()).text());
  }

  static void Tight(QLayout* layout) {
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) grid->setVerticalSpacing(kRowSpacing);
  }

  const std::vector<QWidget*>& created() const { return created_; }
  // A widget of a control that the layout made itself (a chart): in the tab order like the others.
  void adopt(QWidget* w) {
    control(w->objectName().toStdString());
    created_.push_back(w);
  }
  // In a small window every control keeps its place, shown or not: the window does not jump.
  bool keepAllPlaces = false;

 private:
  Form& form_;
  std::vector<QWidget*> created_;
};

// The tab order along `order`, skipping what takes no focus by Tab.
inline void ChainTabOrder(const std::vector<QWidget*>& order) {
  QWidget* previous = nullptr;
  for (QWidget* w : order) {
    if (!(w->focusPolicy() & Qt::TabFocus)) continue;
    if (previous) QWidget::setTabOrder(previous, w);
    previous = w;
  }
}

}  // namespace kx5::layout
