#include "gui/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "gui/LogWidget.h"

namespace kx5 {

namespace {

// A check box too wide for its group keeps this text width, its caption broken
// into lines at blanks (a check box cannot wrap by itself).
constexpr char kWrapWidth[] = "kx5WrapWidth";

QString WrapCaption(const QString& text, const QFontMetrics& fm, int width) {
  QString out, line;
  for (const QString& word : text.split(' ')) {
    const QString candidate = line.isEmpty() ? word : line + ' ' + word;
    if (!line.isEmpty() && fm.horizontalAdvance(candidate) > width) {
      out += line + '\n';
      line = word;
    } else {
      line = candidate;
    }
  }
  return out + line;
}


constexpr int kMargin = 8;  // VCL pixels around controls laid out here
constexpr int kRowGap = 2;  // between rows of controls laid out here
constexpr int kColumnGap = 6;
constexpr double kVclLineHeight = 13.0;  // MS Sans Serif 8 at 96 dpi
constexpr double kVclCharWidth = 5.5;

QSize DefaultVclSize(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
      return {57, 21};
    case ControlKind::Button:
      return {75, 25};
    case ControlKind::SpeedButton:
      return {25, 25};
    case ControlKind::Panel:
      return {33, 21};
    case ControlKind::Gauge:
      return {65, 17};
    case ControlKind::StatusBar:
      return {130, 19};
    case ControlKind::ComboBox:
      return {65, 21};
    case ControlKind::CheckBox:
      return {97, 17};
    case ControlKind::Memo:
    case ControlKind::RichEdit:
      return {185, 89};
    case ControlKind::SpinButton:
      return {15, 21};
    case ControlKind::GroupBox:
      return {185, 105};
    case ControlKind::PageControl:
      return {289, 193};
    default:
      return {0, 0};
  }
}

// A child at 0,0 would sit on its group's caption: such a control was given no
// place, and is laid out here. A top-level control at 0,0 is the first group.
bool IsPlaced(const Control& c) {
  const Geometry& g = c.geometry();
  if (!c.parent()) return g.x || g.y || g.width || g.height;
  return g.x || g.y;
}

bool HasCaption(ControlKind kind) {
  switch (kind) {
    case ControlKind::Panel:
    case ControlKind::GroupBox:
    case ControlKind::Label:
    case ControlKind::Button:
    case ControlKind::SpeedButton:
    case ControlKind::CheckBox:
    case ControlKind::MenuItem:
    case ControlKind::TabSheet:
      return true;
    default:
      return false;
  }
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

int Px(int vcl) { return static_cast<int>(std::lround(vcl * LayoutScale())); }

QColor QtColor(Color c, QPalette::ColorRole systemRole) {
  if (c.kind == Color::Kind::ButtonFace) return QApplication::palette().color(QPalette::Button);
  if (c.kind == Color::Kind::Window) return QApplication::palette().color(systemRole);
  return QColor(c.r, c.g, c.b);
}

void SetRole(QWidget* w, QPalette::ColorRole role, const QColor& color) {
  QPalette p = w->palette();
  if (p.color(role) == color) return;
  p.setColor(role, color);
  w->setPalette(p);
}

QIcon SpeedButtonIcon(const std::string& name) {
  // The pictures of the four file and device buttons, by what they do.
  QStyle* style = QApplication::style();
  if (name == "SpeedButton1") return style->standardIcon(QStyle::SP_DialogSaveButton);
  if (name == "SpeedButton2") return style->standardIcon(QStyle::SP_DialogOpenButton);
  if (name == "Icon_get") return style->standardIcon(QStyle::SP_ArrowDown);
  if (name == "Icon_put") return style->standardIcon(QStyle::SP_ArrowUp);
  return {};
}

void SetLines(QPlainTextEdit* view, const std::vector<std::string>& items, const std::string& text) {
  QStringList lines;
  for (const auto& item : items) lines << Q(item);
  const QString all = items.empty() ? Q(text) : lines.join('\n');
  if (view->toPlainText() != all) view->setPlainText(all);
}

// Copies the model's state into the widget (or menu, or action).
void Mirror(const Control& c, QObject* object) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(Q(c.text()));
    action->setEnabled(c.enabled());
    action->setVisible(c.visible());
    return;
  }
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(Q(c.text()));
    menu->setEnabled(c.enabled());
    menu->menuAction()->setVisible(c.visible());
    return;
  }
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return;
  const QSignalBlocker block(w);
  w->setEnabled(c.enabled());
  w->setToolTip(Q(c.hint()));
  QFont font = w->font();
  if (font.underline() != c.underline()) {
    font.setUnderline(c.underline());
    w->setFont(font);
  }
  const QColor ink = QtColor(c.fontColor(), QPalette::Text);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    SetRole(w, role, ink);

  switch (c.kind()) {
    case ControlKind::Panel:
    case ControlKind::Label:
    case ControlKind::StatusBar: {
      auto* label = static_cast<QLabel*>(w);
      if (label->text() != Q(c.text())) label->setText(Q(c.text()));
      const bool painted = c.kind() == ControlKind::Panel || c.color().kind == Color::Kind::Rgb;
      label->setAutoFillBackground(painted);
      if (painted) SetRole(label, QPalette::Window, QtColor(c.color(), QPalette::Window));
      break;
    }
    case ControlKind::GroupBox:
      static_cast<QGroupBox*>(w)->setTitle(Q(c.text()));
      break;
    case ControlKind::TabSheet:
      if (auto* tabs =
              qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) {
        const int at = tabs->indexOf(w);
        if (at >= 0) {
          tabs->setTabText(at, Q(c.text()));
          tabs->setTabVisible(at, c.visible());
        }
      }
      return;  // a page's visibility belongs to its tab
    case ControlKind::Button:
      if (auto* push = qobject_cast<QPushButton*>(w)) push->setText(Q(c.text()));
      break;
    case ControlKind::SpeedButton: {
      auto* button = static_cast<QToolButton*>(w);
      button->setText(Q(c.text()));
      break;
    }
    case ControlKind::Edit: {
      auto* edit = static_cast<QLineEdit*>(w);
      if (edit->text() != Q(c.text())) edit->setText(Q(c.text()));
      edit->setCursorPosition(static_cast<int>(c.caret()));
      edit->setReadOnly(c.readOnly());
      edit->setEchoMode(c.masked() ? QLineEdit::Password : QLineEdit::Normal);
      SetRole(edit, QPalette::Base, QtColor(c.color(), QPalette::Base));
      break;
    }
    case ControlKind::Memo: {
      auto* memo = static_cast<QPlainTextEdit*>(w);
      SetLines(memo, c.items(), c.text());
      SetRole(memo, QPalette::Base, QtColor(c.color(), QPalette::Base));
      break;
    }
    case ControlKind::RichEdit:
      // Its lines come from the log model (LogWidget::bind); only the colours live here.
      SetRole(w, QPalette::Base, QtColor(c.color(), QPalette::Base));
      break;
    case ControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(w);
      const int wrap = box->property(kWrapWidth).toInt();
      box->setText(wrap > 0 ? WrapCaption(Q(c.text()), box->fontMetrics(), wrap) : Q(c.text()));
      box->setChecked(c.checked());
      break;
    }
    case ControlKind::ComboBox: {
      auto* combo = static_cast<QComboBox*>(w);
      QStringList items;
      for (const auto& item : c.items()) items << Q(item);
      QStringList shown;
      for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
      if (shown != items) {
        combo->clear();
        combo->addItems(items);
      }
      combo->setCurrentIndex(c.itemIndex());
      SetRole(combo, QPalette::Base, QtColor(c.color(), QPalette::Base));
      SetRole(combo, QPalette::Button, QtColor(c.color(), QPalette::Base));
      break;
    }
    case ControlKind::Gauge: {
      auto* bar = static_cast<QProgressBar*>(w);
      bar->setRange(0, std::max(0, c.maximum()));
      bar->setValue(c.position());
      SetRole(bar, QPalette::Highlight, QtColor(c.fontColor(), QPalette::Highlight));
      break;
    }
    case ControlKind::PageControl: {
      auto* tabs = static_cast<QTabWidget*>(w);
      if (c.itemIndex() >= 0 && c.itemIndex() < tabs->count()) tabs->setCurrentIndex(c.itemIndex());
      break;
    }
    default:
      break;
  }
  if (w->isHidden() == c.visible()) w->setVisible(c.visible());
}

}  // namespace

double LayoutScale() {
  const QFontMetricsF fm(QApplication::font());
  return std::max({1.0, fm.height() / kVclLineHeight, fm.averageCharWidth() / kVclCharWidth});
}

std::string AccessibleNameOf(const Control& c) {
  if (HasCaption(c.kind()) && !c.text().empty()) return c.text();
  // The label on the same row to the left, else the one just above.
  const Geometry& g = c.geometry();
  const Control* best = nullptr;
  int bestDistance = 1 << 30;
  for (const Control* other : c.form().controls()) {
    if (other->kind() != ControlKind::Label || other->parent() != c.parent() || other->text().empty())
      continue;
    const Geometry& o = other->geometry();
    if (!IsPlaced(*other) || !IsPlaced(c)) continue;
    int distance = bestDistance;
    if (std::abs(o.y - g.y) <= 8 && o.x < g.x)
      distance = g.x - o.x;
    else if (std::abs(o.x - g.x) <= 8 && o.y < g.y && g.y - o.y <= 24)
      distance = g.y - o.y;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = other;
    }
  }
  if (best) return best->text();
  if (!c.hint().empty()) return c.hint();
  return c.name();
}

FormView::FormView(Form& form, QWidget* client, QMenuBar* menuBar)
    : QObject(client), form_(form), client_(client) {
  for (Control* c : form.controls()) {
    QWidget* parent = c->parent() ? containerWidget(c->parent()) : client;
    QObject* object = create(*c, parent ? parent : client, menuBar);
    if (!object) continue;
    object->setObjectName(Q(c->name()));
    if (auto* w = qobject_cast<QWidget*>(object)) w->setAccessibleName(Q(AccessibleNameOf(*c)));
    objects_[c] = object;
    controlOf_[object] = c;
    Mirror(*c, object);
    bindActions(*c, object);
    QPointer<QObject> weak(object);
    QPointer<FormView> self(this);
    const bool topLevel = c->parent() == nullptr;
    const bool flowed = !IsPlaced(*c);
    c->observe([weak, self, topLevel, flowed](const Control& changed) {
      if (!weak) return;
      Mirror(changed, weak);
      if (!self) return;
      if (flowed && changed.kind() != ControlKind::MenuItem) self->layoutChildren(changed.parent());
      if (topLevel && self->onResize) self->onResize();
    });
  }
  layoutChildren(nullptr);
}

QObject* FormView::objectFor(const Control& control) const {
  auto it = objects_.find(&control);
  return it == objects_.end() ? nullptr : it->second.data();
}

QWidget* FormView::containerWidget(const Control* container) const {
  QObject* object = container ? objectFor(*container) : client_;
  if (auto* tabs = qobject_cast<QTabWidget*>(object)) return tabs;
  return qobject_cast<QWidget*>(object);
}

QObject* FormView::create(Control& c, QWidget* parent, QMenuBar* menuBar) {
  switch (c.kind()) {
    case ControlKind::MenuItem: {
      if (!c.parent()) return menuBar ? menuBar->addMenu(Q(c.text())) : nullptr;
      auto* menu = qobject_cast<QMenu*>(objectFor(*c.parent()));
      return menu ? menu->addAction(Q(c.text())) : nullptr;
    }
    case ControlKind::Panel: {
      auto* panel = new QLabel(parent);
      panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
      panel->setAlignment(Qt::AlignCenter);
      return panel;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      return label;
    }
    case ControlKind::StatusBar: {
      auto* bar = new QLabel(parent);
      bar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return bar;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(parent);
    case ControlKind::Button: {
      // The arrows of a spin button are its own two buttons, drawn by the spin widget.
      if (c.parent() && c.parent()->kind() == ControlKind::SpinButton && parent) {
        const bool up = c.name().size() >= 2 && c.name().compare(c.name().size() - 2, 2, "Up") == 0;
        return parent->findChild<QToolButton*>(up ? "up" : "down", Qt::FindDirectChildrenOnly);
      }
      return new QPushButton(parent);
    }
    case ControlKind::SpeedButton: {
      auto* button = new QToolButton(parent);
      button->setIcon(SpeedButtonIcon(c.name()));
      button->setAutoRaise(true);
      return button;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setDragEnabled(false);
      edit->setAcceptDrops(false);
      edit->setAttribute(Qt::WA_InputMethodEnabled, false);
      edit->setContextMenuPolicy(Qt::CustomContextMenu);
      return edit;
    }
    case ControlKind::Memo: {
      auto* memo = new QPlainTextEdit(parent);
      memo->setReadOnly(true);
      return memo;
    }
    case ControlKind::RichEdit:
      return new LogWidget(parent);
    case ControlKind::CheckBox:
      return new QCheckBox(parent);
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      return combo;
    }
    case ControlKind::Gauge: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      return bar;
    }
    case ControlKind::SpinButton: {
      auto* spin = new QWidget(parent);
      auto* column = new QVBoxLayout(spin);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(0);
      for (Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
        auto* button = new QToolButton(spin);
        button->setArrowType(arrow);
        button->setObjectName(arrow == Qt::UpArrow ? "up" : "down");
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(button);
      }
      return spin;
    }
    case ControlKind::PageControl:
      return new QTabWidget(parent);
    case ControlKind::TabSheet: {
      auto* tabs = qobject_cast<QTabWidget*>(parent);
      auto* page = new QWidget(parent);
      if (tabs) tabs->addTab(page, Q(c.text()));
      return page;
    }
  }
  return nullptr;
}

void FormView::bindActions(Control& c, QObject* object) {
  Control* control = &c;
  if (auto* action = qobject_cast<QAction*>(object)) {
    connect(action, &QAction::triggered, this, [control] { control->Click(); });
    return;
  }
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return;
  w->installEventFilter(this);
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    // The model decides the state: Click toggles it there, then the box shows the model's.
    connect(box, &QCheckBox::clicked, this, [control, box] {
      control->Click();
      const QSignalBlocker block(box);
      box->setChecked(control->checked());
    });
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    connect(button, &QAbstractButton::clicked, this, [control] { control->Click(); });
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    connect(combo, &QComboBox::activated, this, [control, combo](int index) {
      control->PickItem(index);
      const QSignalBlocker block(combo);
      combo->setCurrentIndex(control->itemIndex());
    });
  } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    connect(tabs, &QTabWidget::tabBarClicked, this, [control](int index) { control->PickItem(index); });
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, control, edit](const QPoint& at) { showContextMenu(*control, edit, at); });
  }
}

bool FormView::typeInto(Control& c, QWidget* widget, const QString& text, int key) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (!edit) return false;
  // The model has no selection: typing over one removes it first, as backspaces would.
  if (edit->hasSelectedText()) {
    const int start = edit->selectionStart();
    const int length = static_cast<int>(edit->selectedText().size());
    c.setCaret(static_cast<std::size_t>(start + length));
    for (int i = 0; i < length; ++i) c.TypeChar(8);
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
      Mirror(c, edit);
      return true;
    }
  } else {
    c.setCaret(static_cast<std::size_t>(edit->cursorPosition()));
  }
  if (key == Qt::Key_Delete) {
    if (c.caret() < Utf8ToU32(c.text()).size()) {
      c.setCaret(c.caret() + 1);
      c.TypeChar(8);
    }
  } else if (key == Qt::Key_Backspace) {
    c.TypeChar(8);
  } else {
    for (char32_t ch : text.toStdU32String()) c.TypeChar(ch);
  }
  Mirror(c, edit);
  return true;
}

void FormView::showContextMenu(Control& c, QWidget* widget, const QPoint& at) {
  auto* edit = qobject_cast<QLineEdit*>(widget);
  if (!edit) return;
  QMenu menu(edit);
  QAction* copy = menu.addAction("Kopiuj");
  copy->setEnabled(edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal);
  QAction* paste = menu.addAction("Wklej");
  paste->setEnabled(c.enabled() && !c.readOnly() && !QApplication::clipboard()->text().isEmpty());
  menu.addSeparator();
  QAction* all = menu.addAction("Zaznacz wszystko");
  QAction* chosen = menu.exec(edit->mapToGlobal(at));
  if (chosen == copy) edit->copy();
  if (chosen == all) edit->selectAll();
  if (chosen == paste) {
    c.setCaret(static_cast<std::size_t>(edit->cursorPosition()));
    c.Paste(QApplication::clipboard()->text().toStdString());
    Mirror(c, edit);
  }
}

bool FormView::eventFilter(QObject* watched, QEvent* event) {
  auto it = controlOf_.find(watched);
  if (it == controlOf_.end()) return false;
  Control& c = *it->second;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::FocusIn:
      c.FocusEnter();
      return false;
    case QEvent::FocusOut: {
      // Leaving the window or opening a drop-down is not leaving the field.
      const auto reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) c.FocusExit();
      return false;
    }
    case QEvent::KeyPress: {
      if (c.kind() != ControlKind::Edit) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      auto* edit = static_cast<QLineEdit*>(widget);
      if (key->matches(QKeySequence::Paste)) {
        if (edit->hasSelectedText()) typeInto(c, widget, {}, Qt::Key_Backspace);
        c.setCaret(static_cast<std::size_t>(edit->cursorPosition()));
        c.Paste(QApplication::clipboard()->text().toStdString());
        Mirror(c, edit);
        return true;
      }
      if (key->matches(QKeySequence::Cut)) {
        if (edit->echoMode() == QLineEdit::Normal) edit->copy();
        return true;
      }
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
          key->matches(QKeySequence::DeleteEndOfWord) || key->matches(QKeySequence::DeleteStartOfWord) ||
          key->matches(QKeySequence::DeleteEndOfLine))
        return true;  // would edit behind the model's back
      if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
        return typeInto(c, widget, {}, key->key());
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        c.TypeChar(13);
        return true;
      }
      const QString text = key->text();
      if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier))
        return typeInto(c, widget, text, 0);
      return false;
    }
    case QEvent::MouseButtonRelease:
      // The X11 middle-button paste goes through the model as well.
      if (c.kind() == ControlKind::Edit && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) {
        const QString selection = QApplication::clipboard()->text(QClipboard::Selection);
        c.setCaret(static_cast<std::size_t>(static_cast<QLineEdit*>(widget)->cursorPosition()));
        if (!selection.isEmpty()) c.Paste(selection.toStdString());
        Mirror(c, widget);
        return true;
      }
      return false;
    default:
      return false;
  }
}

namespace {
// The width a caption needs in this font; the control grows to it, so no caption is clipped.
int CaptionWidth(const Control& c, QWidget* w, const QFontMetrics& fm) {
  if (c.text().empty()) return 0;
  switch (c.kind()) {
    case ControlKind::Button:
    case ControlKind::Panel:
      return fm.horizontalAdvance(Q(c.text())) + Px(10);
    case ControlKind::Label:
    case ControlKind::CheckBox:
    case ControlKind::SpeedButton:
      return w->sizeHint().width();
    default:
      return 0;
  }
}
}  // namespace

QSize FormView::sizeOf(const Control& c, QWidget* w) const {
  const QFontMetrics fm(QApplication::font());
  const Geometry& g = c.geometry();
  const QSize vcl = DefaultVclSize(c.kind());
  QSize size(Px(g.width ? g.width : vcl.width()), Px(g.height ? g.height : vcl.height()));
  const QSize hint = w->sizeHint();
  if (c.kind() == ControlKind::Label) size = QSize(g.width ? size.width() : 0, hint.height());
  if (c.kind() == ControlKind::ComboBox) size.setWidth(std::max(size.width(), hint.width()));
  // A check box without a caption (a cell of the notification matrix) is just its box.
  if (c.kind() == ControlKind::CheckBox && c.text().empty() && !g.width) size.setWidth(hint.width());
  size.setWidth(std::max(size.width(), CaptionWidth(c, w, fm)));
  // Without a given height a field is as tall as this font needs.
  if (!g.height && c.kind() != ControlKind::Label)
    size.setHeight(std::max(hint.height(), fm.height() + Px(4)));
  return size;
}

void FormView::layoutChildren(const Control* container) {
  // A spin button's arrows sit in its own layout.
  if (container && container->kind() == ControlKind::SpinButton) return;
  QWidget* area = containerWidget(container);
  if (!area) return;
  const QFontMetrics fm(QApplication::font());
  std::vector<Control*> children;
  for (Control* c : form_.controls())
    if (c->parent() == container && c->kind() != ControlKind::MenuItem && c->kind() != ControlKind::TabSheet)
      children.push_back(c);

  // Placed controls first: the flow below goes round them.
  int areaWidth = area == client_ ? 0 : area->width();
  std::vector<QRect> taken;
  std::vector<std::pair<Control*, QWidget*>> flow;
  for (Control* c : children) {
    auto* w = qobject_cast<QWidget*>(objectFor(*c));
    if (!w) continue;
    w->resize(sizeOf(*c, w));
    // A group or page control given no size grows round what it holds.
    if (!IsPlaced(*c) && !c->geometry().width && HoldsControls(*c))
      fitToContent(*c, w, areaWidth > 0 ? areaWidth - 2 * Px(kMargin) : w->width());
    if (c->kind() == ControlKind::StatusBar && container) {
      // A status bar sits along the bottom of its group, as wide as the group.
      const int inset = Px(3);
      w->setGeometry(inset, area->height() - w->height() - inset, area->width() - 2 * inset, w->height());
      taken.push_back(w->geometry());
    } else if (IsPlaced(*c)) {
      w->move(Px(c->geometry().x), Px(c->geometry().y));
      taken.push_back(w->geometry());
      if (area == client_) areaWidth = std::max(areaWidth, w->geometry().right() + 1);
    } else if (c->visible()) {
      // A caption wider than its group wraps instead of running past the edge.
      auto* label = qobject_cast<QLabel*>(w);
      const int room = areaWidth - 2 * Px(kMargin);
      if (label && c->kind() == ControlKind::Label && areaWidth > 0 && w->width() > room && room > 0) {
        label->setWordWrap(true);
        w->resize(room, label->heightForWidth(room));
      }
      auto* box = qobject_cast<QCheckBox*>(w);
      if (box && areaWidth > 0 && w->width() > room && room > 0) {
        const int textRoom = room - (box->sizeHint().width() - box->fontMetrics().horizontalAdvance(box->text()));
        box->setProperty(kWrapWidth, std::max(textRoom, Px(20)));
        box->setText(WrapCaption(Q(c->text()), box->fontMetrics(), std::max(textRoom, Px(20))));
        w->resize(box->sizeHint());
      }
      flow.emplace_back(c, w);
    }
  }

  // The rest in rows, left to right, each row centred on its tallest control.
  const int left = Px(kMargin);
  int y = container && container->kind() == ControlKind::GroupBox ? fm.height() + Px(2) : Px(kMargin);
  std::size_t next = 0;
  while (next < flow.size()) {
    int x = left;
    int rowHeight = 0;
    std::vector<std::pair<QWidget*, int>> row;  // widget and its x
    while (next < flow.size()) {
      QWidget* w = flow[next].second;
      QRect at(x, y, w->width(), w->height());
      for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& r : taken)
          if (r.intersects(at)) {
            at.moveLeft(r.right() + 1 + Px(kColumnGap));
            moved = true;
          }
      }
      const bool fits = areaWidth > 0 && at.right() <= areaWidth - Px(kMargin / 2);
      if (!fits && !row.empty()) break;
      row.emplace_back(w, at.left());
      x = at.right() + 1 + Px(kColumnGap);
      rowHeight = std::max(rowHeight, w->height());
      ++next;
      if (!fits) break;
    }
    for (auto& [w, wx] : row) w->move(wx, y + (rowHeight - w->height()) / 2);
    y += rowHeight + Px(kRowGap);
  }
  for (Control* c : form_.controls()) {
    if (c->parent() != container || c->kind() == ControlKind::MenuItem) continue;
    if (c->kind() == ControlKind::TabSheet) fitPage(*c);
    layoutChildren(c);
  }
  if (!container) growPlacedGroups();
}

// A placed group whose controls need more height than its given size grows, and
// the placed groups below it move down with it, so that nothing is cut off.
void FormView::growPlacedGroups() {
  for (Control* group : form_.controls()) {
    if (group->parent() || group->kind() != ControlKind::GroupBox || !IsPlaced(*group)) continue;
    auto* w = qobject_cast<QWidget*>(objectFor(*group));
    const QRect box = childrenRect(*group);
    if (!w || !box.isValid()) continue;
    const int need = box.bottom() + 1 + Px(kMargin) - w->height();
    if (need <= 0) continue;
    const QRect before = w->geometry();
    w->resize(w->width(), w->height() + need);
    for (Control* other : form_.controls()) {
      if (other == group || other->parent() || other->kind() == ControlKind::MenuItem) continue;
      auto* o = qobject_cast<QWidget*>(objectFor(*other));
      if (!o) continue;
      const QRect g = o->geometry();
      const bool below = g.top() >= before.bottom() - Px(kMargin);
      const bool sideBySide = g.left() < before.right() && g.right() > before.left();
      if (below && sideBySide) o->move(g.left(), g.top() + need);
    }
  }
}

bool FormView::HoldsControls(const Control& c) const {
  if (c.kind() != ControlKind::GroupBox && c.kind() != ControlKind::PageControl) return false;
  for (Control* child : form_.controls())
    if (child->parent() == &c) return true;
  return false;
}

// A page is as large as its tab widget leaves it; before the tab widget is shown
// Qt has not sized it yet.
void FormView::fitPage(const Control& page) {
  auto* w = qobject_cast<QWidget*>(objectFor(page));
  auto* tabs = page.parent() ? qobject_cast<QTabWidget*>(objectFor(*page.parent())) : nullptr;
  if (!w || !tabs) return;
  const int bar = tabs->tabBar()->sizeHint().height();
  w->resize(std::max(0, tabs->width() - Px(4)), std::max(0, tabs->height() - bar - Px(4)));
}

QRect FormView::childrenRect(const Control& container) const {
  QRect box;
  for (Control* child : form_.controls()) {
    if (child->parent() != &container || child->kind() == ControlKind::MenuItem) continue;
    if (auto* cw = qobject_cast<QWidget*>(objectFor(*child)); cw && child->visible()) box |= cw->geometry();
  }
  return box;
}

void FormView::fitToContent(const Control& c, QWidget* w, int maxWidth) {
  w->resize(std::max(maxWidth, Px(40)), std::max(w->height(), Px(400)));
  if (c.kind() == ControlKind::PageControl) {
    auto* tabs = qobject_cast<QTabWidget*>(w);
    QSize largest;
    for (Control* page : form_.controls()) {
      if (page->parent() != &c || page->kind() != ControlKind::TabSheet) continue;
      fitPage(*page);
      layoutChildren(page);
      const QRect box = childrenRect(*page);
      largest = largest.expandedTo(QSize(box.right() + 1, box.bottom() + 1));
    }
    const int bar = tabs ? tabs->tabBar()->sizeHint().height() : 0;
    w->resize(largest.width() + Px(kMargin) + Px(4), largest.height() + Px(kMargin) + bar + Px(4));
    return;
  }
  layoutChildren(&c);
  const QRect box = childrenRect(c);
  if (box.isValid()) w->resize(box.right() + 1 + Px(kMargin), box.bottom() + 1 + Px(kMargin));
}

QSize FormView::clientSize() const {
  QRect bounds;
  for (Control* c : form_.controls()) {
    if (c->parent() || !c->visible() || c->kind() == ControlKind::MenuItem) continue;
    if (auto* w = qobject_cast<QWidget*>(objectFor(*c))) bounds |= w->geometry();
  }
  return QSize(bounds.right() + 1 + Px(kMargin / 2), bounds.bottom() + 1 + Px(kMargin / 2));
}

}  // namespace kx5
