#include "gui/FormView.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "gui/Accessibility.h"
#include "gui/LogWidget.h"

namespace kx5 {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

QColor QtColor(Color c, QPalette::ColorRole systemRole) {
  if (c.kind == Color::Kind::ButtonFace) return QApplication::palette().color(QPalette::Button);
  if (c.kind == Color::Kind::Window) return QApplication::palette().color(systemRole);
  return QColor(c.r, c.g, c.b);
}

// Sets the colour for the active and inactive window only: a disabled control
// keeps the style's disabled look, so that it reads as disabled.
void SetRole(QWidget* w, QPalette::ColorRole role, const QColor& color) {
  QPalette p = w->palette();
  if (p.color(QPalette::Active, role) == color && p.color(QPalette::Inactive, role) == color) return;
  p.setColor(QPalette::Active, role, color);
  p.setColor(QPalette::Inactive, role, color);
  w->setPalette(p);
}

const QColor kDifferenceColour(0, 70, 230);
const QColor kDifferenceFill(170, 200, 255);

// Paints `role` in the control's own colour, or gives it back the style's when the control
// has none: a colour set once stays in the palette until it is replaced.
void PaintOrRestore(QWidget* w, QPalette::ColorRole role, bool painted, const QColor& color) {
  w->setAutoFillBackground(painted);
  const QPalette style = QApplication::palette(w);
  SetRole(w, role, painted ? color : style.color(QPalette::Active, role));
}

// A value found otherwise in the device or a file: a blue frame over the widget's edge. Drawn
// over it, so nothing is laid out anew and the window keeps its size.
class DifferenceFrame : public QWidget {
 public:
  explicit DifferenceFrame(QWidget* field) : QWidget(field) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(field->rect());
    field->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
  }
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(kDifferenceColour, 2));
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
  }
};

void ShowDifferenceFrame(QWidget* w, bool shown) {
  // Not a QObject of its own type, so not found by findChild: by its C++ type.
  DifferenceFrame* frame = nullptr;
  for (QObject* child : w->children())
    if (auto* mark = dynamic_cast<DifferenceFrame*>(child)) frame = mark;
  if (!frame && !shown) return;
  if (!frame) frame = new DifferenceFrame(w);
  frame->setVisible(shown);
  if (shown) frame->raise();
}

// The caption with the layout's keyboard letter marked, when the caption has it.
QString WithMnemonic(const QObject* object, const std::string& text) {
  QString caption = Q(text);
  caption.replace('&', "&&");
  const QChar letter = object->property(kMnemonicProperty).toChar();
  if (letter.isNull()) return caption;
  const int at = caption.indexOf(letter, 0, Qt::CaseInsensitive);
  if (at >= 0) caption.insert(at, '&');
  return caption;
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
    action->setText(WithMnemonic(action, c.text()));
    action->setEnabled(c.enabled());
    action->setVisible(c.visible());
    if (action->isCheckable()) action->setChecked(c.checked());
    return;
  }
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(WithMnemonic(menu, c.text()));
    menu->setEnabled(c.enabled());
    menu->menuAction()->setVisible(c.visible());
    return;
  }
  auto* w = qobject_cast<QWidget*>(object);
  if (!w) return;
  const QSignalBlocker block(w);
  w->setEnabled(c.enabled());
  // A value found otherwise in the device or a file: a blue frame, apart from
  // the red fill of a change not yet written, and that value in the tooltip.
  const bool differs = !c.differenceNote().empty();
  QString tip = Q(c.hint());
  if (differs) tip += (tip.isEmpty() ? "" : "\n") + Q(c.differenceNote());
  w->setToolTip(tip);
  // A check box shows it as its fill instead (below), which leaves its tick as it is.
  ShowDifferenceFrame(w, differs && c.kind() != ControlKind::CheckBox);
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
      auto* label = qobject_cast<QLabel*>(w);
      if (label && label->text() != Q(c.text())) label->setText(Q(c.text()));
      const bool painted = c.kind() == ControlKind::Panel || c.color().kind == Color::Kind::Rgb;
      PaintOrRestore(w, QPalette::Window, painted, QtColor(c.color(), QPalette::Window));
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
          tabs->setTabText(at, WithMnemonic(w, c.text()));
          tabs->setTabVisible(at, c.visible());
        }
      }
      return;  // a page's visibility belongs to its tab
    case ControlKind::Button:
      if (auto* push = qobject_cast<QPushButton*>(w)) push->setText(WithMnemonic(push, c.text()));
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
      // A field only to read (the connection's state, the temperature) is no stop for Tab; one
      // stepped by its spin button's arrow keys is.
      edit->setFocusPolicy(c.readOnly() && edit->property(kSpinProperty).isNull() ? Qt::ClickFocus
                                                                                  : Qt::StrongFocus);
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
      // Its lines come from the log model (LogWidget::bind); the colours and whether it may be
      // edited now live here.
      SetRole(w, QPalette::Base, QtColor(c.color(), QPalette::Base));
      static_cast<QPlainTextEdit*>(w)->setReadOnly(c.readOnly());
      break;
    case ControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(w);
      box->setText(WithMnemonic(box, c.text()));
      box->setChecked(c.checked());
      // The box's colour is its background: the red "changed, not written" mark, gone
      // (fill and colour) once the value is confirmed; else a light blue fill for a value
      // found otherwise.
      const bool changed = c.color().kind == Color::Kind::Rgb;
      PaintOrRestore(box, QPalette::Window, changed || !c.differenceNote().empty(),
                     changed ? QtColor(c.color(), QPalette::Window) : kDifferenceFill);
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
      // A gauge given no colour of its own (black) fills with the style's highlight, not a black box.
      if (!(c.fontColor() == clBlack))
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
  // A widget not yet shown counts as hidden too; only an explicit hide keeps it from showing.
  const bool hidden = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
  if (hidden == c.visible()) w->setVisible(c.visible());
}

}  // namespace

namespace {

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

// What a screen reader says: the name the layout gave (the label beside the
// field), else the caption, else the hint. Never the internal name.
QString AccessibleName(const Control& c, QWidget* w) {
  if (!w->accessibleName().isEmpty()) return w->accessibleName();
  if (HasCaption(c.kind()) && !c.text().empty()) return Q(c.text());
  return Q(c.hint());
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setTextFormat(Qt::PlainText);
  QSizePolicy policy = sizePolicy();
  policy.setHorizontalPolicy(QSizePolicy::Ignored);
  setSizePolicy(policy);
}

QString StatusLine::shownText() const {
  const int room = contentsRect().width() - 2 * margin() - std::max(0, indent());
  return fontMetrics().elidedText(text().simplified(), Qt::ElideMiddle, room);
}

QSize StatusLine::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  drawFrame(&painter);
  const QRect room =
      contentsRect().adjusted(margin() + std::max(0, indent()), margin(), -margin(), -margin());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

bool StatusLine::event(QEvent* event) {
  // A tooltip of its own (a hint) stays; a shortened text offers itself whole.
  if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
    if (shownText() != text().simplified())
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QLabel::event(event);
}

QWidget* CreateWidget(const Control& c, QWidget* parent) {
  // Before any widget is made: a widget's interface for screen readers is made once, when first asked for.
  InstallAccessibleNames();
  QWidget* w = nullptr;
  switch (c.kind()) {
    case ControlKind::MenuItem:
      return nullptr;
    case ControlKind::Panel: {
      // A panel that holds controls is a frame for their layout; one with a caption is a label.
      const auto& all = c.form().controls();
      if (std::any_of(all.begin(), all.end(), [&c](const Control* o) { return o->parent() == &c; })) {
        auto* frame = new QFrame(parent);
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        w = frame;
        break;
      }
      auto* panel = new QLabel(parent);
      panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
      panel->setAlignment(Qt::AlignCenter);
      w = panel;
      break;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      w = label;
      break;
    }
    case ControlKind::StatusBar:
      w = new StatusLine(parent);
      break;
    case ControlKind::GroupBox:
      w = new QGroupBox(parent);
      break;
    case ControlKind::Button:
      // The arrows of a spin button: stepped by the mouse, held down they repeat;
      // the keyboard steps through the field's arrow keys instead.
      if (c.parent() && c.parent()->kind() == ControlKind::SpinButton) {
        auto* arrow = new QToolButton(parent);
        const bool up = c.name().size() >= 2 && c.name().compare(c.name().size() - 2, 2, "Up") == 0;
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        w = arrow;
      } else {
        w = new QPushButton(parent);
      }
      break;
    case ControlKind::SpeedButton: {
      auto* button = new QToolButton(parent);
      button->setIcon(SpeedButtonIcon(c.name()));
      button->setAutoRaise(true);
      w = button;
      break;
    }
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setDragEnabled(false);
      edit->setAcceptDrops(false);
      edit->setAttribute(Qt::WA_InputMethodEnabled, false);
      edit->setContextMenuPolicy(Qt::CustomContextMenu);
      w = edit;
      break;
    }
    case ControlKind::Memo: {
      auto* memo = new QPlainTextEdit(parent);
      memo->setReadOnly(true);
      w = memo;
      break;
    }
    case ControlKind::RichEdit:
      w = new LogWidget(parent);
      break;
    case ControlKind::CheckBox:
      w = new QCheckBox(parent);
      break;
    case ControlKind::ComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      w = combo;
      break;
    }
    case ControlKind::Gauge: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      w = bar;
      break;
    }
    case ControlKind::SpinButton: {
      w = new QWidget(parent);
      auto* column = new QVBoxLayout(w);
      column->setContentsMargins(0, 0, 0, 0);
      column->setSpacing(0);
      break;
    }
    case ControlKind::PageControl:
      w = new QTabWidget(parent);
      break;
    case ControlKind::TabSheet:
      w = new QWidget(parent);
      break;
  }
  w->setObjectName(Q(c.name()));
  return w;
}

FormView::FormView(Form& form, QObject* root) : QObject(root), form_(form) {
  for (Control* c : form.controls()) {
    QObject* object = root->findChild<QObject*>(Q(c->name()));
    if (!object) continue;
    objects_[c] = object;
    controlOf_[object] = c;
    if (auto* w = qobject_cast<QWidget*>(object)) w->setAccessibleName(AccessibleName(*c, w));
    Mirror(*c, object);
    bindActions(*c, object);
    QPointer<QObject> weak(object);
    QPointer<FormView> self(this);
    const bool topLevel = c->parent() == nullptr;
    c->observe([weak, self, topLevel](const Control& changed) {
      if (!weak) return;
      Mirror(changed, weak);
      if (topLevel && self && self->onTopLevelChange) self->onTopLevelChange(changed);
    });
  }
}

QObject* FormView::objectFor(const Control& control) const {
  auto it = objects_.find(&control);
  return it == objects_.end() ? nullptr : it->second.data();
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
  // A key the field's filter rejects changes nothing, the selection included.
  const std::u32string typed = text.toStdU32String();
  if (!key && std::any_of(typed.begin(), typed.end(), [&c](char32_t ch) { return !c.Accepts(ch); })) {
    Mirror(c, edit);
    return true;
  }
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
    for (char32_t ch : typed) c.TypeChar(ch);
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

// A field with a spin button steps through the spin's own arrows, so the model's
// step rules decide, whether the step came from a key, the wheel or the mouse.
bool FormView::stepSpin(Control& field, bool up) {
  auto* w = qobject_cast<QWidget*>(objectFor(field));
  const QString spin = w ? w->property(kSpinProperty).toString() : QString();
  if (spin.isEmpty()) return false;
  Control* arrow = form_.find((spin + (up ? "Up" : "Down")).toStdString());
  if (arrow && field.enabled()) arrow->Click();
  return arrow != nullptr;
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
    case QEvent::Wheel: {
      if (widget->property(kSpinProperty).isNull()) return false;
      const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
      if (delta != 0) stepSpin(c, delta > 0);
      return true;
    }
    case QEvent::KeyPress: {
      if (c.kind() != ControlKind::Edit) return false;
      auto* key = static_cast<QKeyEvent*>(event);
      if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && stepSpin(c, key->key() == Qt::Key_Up))
        return true;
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
      // Judged by code point, not by UTF-16 unit: an emoji comes as a surrogate pair, whose
      // first half is no printable character, and the line edit would insert it behind the
      // model's back. Every character but the control ones goes to the model, which refuses
      // what the device's code page cannot hold.
      const std::u32string text = key->text().toStdU32String();
      if (!text.empty() && text[0] >= 0x20 && text[0] != 0x7F && !(key->modifiers() & Qt::ControlModifier))
        return typeInto(c, widget, key->text(), 0);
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

}  // namespace kx5
