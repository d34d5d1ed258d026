/*
 * Carries out property changes on controls and windows, and the user actions that lead to them. A
 * setter compares, stores, clamps where there is a range, and then calls changed(), which hands
 * the control to its observers. The model's OnChange and OnClick run after that, so a view has
 * seen the new state before a handler changes anything else. Text is stored as UTF-8 but edited as
 * UTF-32, because the caret and the length limit count characters, not bytes.
 */
#include "controls/Control.h"

#include <algorithm>

namespace kx5 {

Control::Control(Form& form, std::string name, ControlKind kind, Control* parent)
    : form_(form), name_(std::move(name)), kind_(kind), parent_(parent) {
  if (kind == ControlKind::Edit || kind == ControlKind::Memo || kind == ControlKind::ComboBox ||
      kind == ControlKind::RichEdit)
    color_ = clWindow;
  // A gauge not given a bar colour draws its bar in the system's colour, as a toolkit progress bar does.
  if (kind == ControlKind::Gauge) fontColor_ = clWindow;
  // The form keeps this raw pointer and has no way to drop it, so the control must live for as
  // long as the form's list is used.
  form.add(this);
}

void Control::changed() {
  for (const auto& observer : observers_) observer(*this);
}

// Contains a bare return and expands its value twice, so it belongs at the end of a void setter,
// with a value that has no side effects.
#define KX5_SETTER(member, value) \
  if (member == value) return;    \
  member = value;                 \
  changed()

void Control::setText(std::string_view text) {
  if (text_ == text) return;
  text_ = std::string(text);
  caret_ = Utf8ToU32(text_).size();
  changed();
  if (OnChange) OnChange();
}

void Control::setHint(std::string_view hint) {
  if (hint_ == hint) return;
  hint_ = std::string(hint);
  changed();
}
void Control::setDifferenceNote(std::string_view note) {
  if (differenceNote_ == note) return;
  differenceNote_ = std::string(note);
  changed();
}
void Control::setColor(Color color) { KX5_SETTER(color_, color); }
void Control::setFontColor(Color color) { KX5_SETTER(fontColor_, color); }
void Control::setUnderline(bool on) { KX5_SETTER(underline_, on); }
void Control::setEnabled(bool on) { KX5_SETTER(enabled_, on); }
void Control::setVisible(bool on) { KX5_SETTER(visible_, on); }
void Control::setReadOnly(bool on) { KX5_SETTER(readOnly_, on); }
void Control::setMasked(bool on) { KX5_SETTER(masked_, on); }
void Control::setMaxLength(int length) { KX5_SETTER(maxLength_, length); }

void Control::setChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  changed();
  if (OnClick) OnClick();
}

void Control::setItems(std::vector<std::string> items) {
  if (items_ == items) return;
  items_ = std::move(items);
  if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
  changed();
}

// An index outside the list counts as -1. OnChange stays silent here, even for a combo box whose
// text follows the index; PickItem fires it for a user's choice.
void Control::setItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
  if (itemIndex_ == index) return;
  itemIndex_ = index;
  if (kind_ == ControlKind::ComboBox)
    text_ = index >= 0 ? items_[static_cast<std::size_t>(index)] : std::string();
  changed();
}

void Control::setMaximum(int value) {
  // A gauge's range is never empty: 0 of 0 shows as an empty bar (0 of 1), and views
  // that draw an empty range as "busy" would animate for ever.
  if (kind_ == ControlKind::Gauge) value = std::max(1, value);
  if (maximum_ == value && position_ <= value) return;
  maximum_ = value;
  // Lowering the maximum below the position lowers the position with it.
  position_ = std::clamp(position_, 0, std::max(0, maximum_));
  changed();
}

void Control::setPosition(int value) {
  // std::clamp is undefined when its upper bound lies below the lower one, so a negative maximum
  // counts as 0.
  value = std::clamp(value, 0, std::max(0, maximum_));
  KX5_SETTER(position_, value);
}

#undef KX5_SETTER

void Control::setCaret(std::size_t at) { caret_ = std::min(at, Utf8ToU32(text_).size()); }

void Control::Click() {
  if (!enabled_ || !visible_) return;
  // setChecked fires OnClick itself, so falling through would run the handler twice.
  if (kind_ == ControlKind::CheckBox) {
    setChecked(!checked_);
    return;
  }
  if (OnClick) OnClick();
}

void Control::insertAtCaret(std::u32string_view chars) {
  std::u32string text = Utf8ToU32(text_);
  // setItemIndex can shorten the text without moving the caret, which may then lie past the end.
  std::size_t at = std::min(caret_, text.size());
  text.insert(at, chars);
  const std::string updated = U32ToUtf8(text);
  const std::size_t caretAfter = at + chars.size();
  if (updated == text_) return;
  text_ = updated;
  caret_ = caretAfter;
  changed();
  if (OnChange) OnChange();
}

void Control::TypeChar(char32_t key) {
  if (!enabled_ || !visible_) return;
  if (key == 13 && OnReturn) {
    OnReturn();
    return;
  }
  if (key >= 0x20 && CanHold && !CanHold(key)) return;
  if (OnKeyPress) OnKeyPress(key);
  // Tested after the filter, which may have set the key to 0. A read-only field still gets its
  // OnKeyPress call.
  if (key == 0 || readOnly_) return;
  if (key == 8) {
    std::u32string text = Utf8ToU32(text_);
    const std::size_t at = std::min(caret_, text.size());
    if (at == 0) return;
    text.erase(at - 1, 1);
    text_ = U32ToUtf8(text);
    caret_ = at - 1;
    changed();
    if (OnChange) OnChange();
    return;
  }
  if (key < 0x20) return;  // Enter and other control keys insert nothing
  if (maxLength_ > 0 && Utf8ToU32(text_).size() >= static_cast<std::size_t>(maxLength_)) return;
  insertAtCaret(std::u32string(1, key));
}

bool Control::Accepts(char32_t key) const {
  if (key >= 0x20 && CanHold && !CanHold(key)) return false;
  if (OnKeyPress) OnKeyPress(key);
  return key != 0;
}

void Control::TypeText(std::string_view utf8) {
  for (char32_t c : Utf8ToU32(utf8)) TypeChar(c);
}

void Control::Paste(std::string_view utf8) {
  if (!enabled_ || !visible_ || readOnly_) return;
  std::u32string accepted;
  for (char32_t c : Utf8ToU32(utf8)) {
    if (c >= 0x20 && (!CanHold || CanHold(c))) accepted.push_back(c);
  }
  if (maxLength_ > 0) {
    const std::size_t have = Utf8ToU32(text_).size();
    // With a limit of 8 and 6 characters present there is room for 2, so pasting "1234" adds "12".
    // Comparing first keeps the unsigned subtraction from wrapping when the text is already over
    // the limit.
    const std::size_t room = have >= static_cast<std::size_t>(maxLength_) ? 0 : maxLength_ - have;
    if (accepted.size() > room) accepted.resize(room);
  }
  if (!accepted.empty()) insertAtCaret(accepted);
}

void Control::FocusEnter() {
  if (!enabled_ || !visible_) return;
  if (OnEnter) OnEnter();
}

void Control::FocusExit() {
  if (OnExit) OnExit();
}

void Control::PickItem(int index) {
  if (!enabled_ || !visible_) return;
  if (index < 0 || index >= static_cast<int>(items_.size())) return;
  setItemIndex(index);
  if (OnChange) OnChange();
}

void Form::setVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  for (const auto& observer : observers_) observer(*this);
}

Control* Form::find(std::string_view name) const {
  for (Control* c : controls_)
    if (c->name() == name) return c;
  return nullptr;
}

void Form::Close() {
  // Closing only hides the window; the object and its controls remain and can be shown again.
  if (OnCloseQuery && !OnCloseQuery()) return;
  setVisible(false);
}

}  // namespace kx5
