#pragma once
// A plain control of the window model: the state a view shows, the handlers the
// model attaches, and the actions a user (or a test acting as one) performs.
// Setting a property notifies the observers only when its value changes.
//
// As in the window toolkit the model follows, setting an edit's text fires its
// change handler and setting a check box's state fires its click handler, but
// only when the value really changes.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Utf8.h"

namespace kx5 {

class Form;

enum class ControlKind {
  Panel,
  GroupBox,
  Label,
  Button,
  SpeedButton,
  Edit,
  Memo,
  CheckBox,
  ComboBox,
  Gauge,
  StatusBar,
  MenuItem,
  RichEdit,
  SpinButton,
  PageControl,
  TabSheet
};

class Control {
 public:
  Control(Form& form, std::string name, ControlKind kind, Control* parent = nullptr);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }
  Control* parent() const { return parent_; }
  Form& form() const { return form_; }

  // Caption of a label, button, group or menu item; text of an edit. UTF-8.
  const std::string& text() const { return text_; }
  void setText(std::string_view text);
  const std::string& hint() const { return hint_; }
  void setHint(std::string_view hint);
  // The value found elsewhere (the device after a verified write, a compared
  // file) when it differs from this control's, as a note for people; empty: none.
  // A mark of its own, apart from the colour and its red "changed, not written".
  const std::string& differenceNote() const { return differenceNote_; }
  void setDifferenceNote(std::string_view note);
  Color color() const { return color_; }
  void setColor(Color color);
  Color fontColor() const { return fontColor_; }
  void setFontColor(Color color);
  bool underline() const { return underline_; }
  void setUnderline(bool on);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool visible() const { return visible_; }
  void setVisible(bool on);
  bool checked() const { return checked_; }
  void setChecked(bool on);
  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on);
  bool masked() const { return masked_; }  // shows a mask character for each one typed
  void setMasked(bool on);
  int maxLength() const { return maxLength_; }  // characters; 0 means no limit
  void setMaxLength(int length);
  const std::vector<std::string>& items() const { return items_; }
  void setItems(std::vector<std::string> items);
  int itemIndex() const { return itemIndex_; }  // -1: nothing selected
  void setItemIndex(int index);
  int position() const { return position_; }  // gauges
  void setPosition(int value);
  int maximum() const { return maximum_; }
  void setMaximum(int value);

  // Handlers the model attaches.
  std::function<void()> OnClick, OnChange, OnEnter, OnExit;
  std::function<void(char32_t& key)> OnKeyPress;  // set the key to 0 to discard it
  // Enter typed in the field: the window's default action, as its button would run it.
  std::function<void()> OnReturn;
  // Characters the field can hold at all (typed or pasted); null: any.
  std::function<bool(char32_t)> CanHold;

  // What a user does. Nothing happens on a disabled or hidden control.
  void Click();
  void TypeChar(char32_t key);  // key filter, then the length limit, then the change rule
  // Whether the key filter lets the key through, asked before typing (a view
  // must not delete a selection for a key that is then dropped). Key filters
  // only decide, so asking twice is harmless.
  bool Accepts(char32_t key) const;
  void TypeText(std::string_view utf8);
  // As from the context menu: no key filter, but what the field cannot hold is
  // dropped and the length limit holds.
  void Paste(std::string_view utf8);
  void FocusEnter();
  void FocusExit();
  void PickItem(int index);

  // Where typing goes in an edit, counted in characters. Setting the text puts it at the end.
  std::size_t caret() const { return caret_; }
  void setCaret(std::size_t at);

  // Observers, for a view.
  using Observer = std::function<void(const Control&)>;
  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

 private:
  void changed();
  void insertAtCaret(std::u32string_view chars);

  Form& form_;
  std::string name_;
  ControlKind kind_;
  Control* parent_;
  std::string text_, hint_, differenceNote_;
  Color color_ = clBtnFace;
  Color fontColor_ = clBlack;
  bool underline_ = false, enabled_ = true, visible_ = true, checked_ = false, readOnly_ = false,
       masked_ = false;
  int maxLength_ = 0;
  std::vector<std::string> items_;
  int itemIndex_ = -1;
  int position_ = 0, maximum_ = 100;
  std::size_t caret_ = 0;
  std::vector<Observer> observers_;
};

// A window: owns nothing, lists its controls in creation order for views and tests.
class Form {
 public:
  explicit Form(std::string name, std::string caption = {})
      : name_(std::move(name)), caption_(std::move(caption)) {}
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
  virtual ~Form() = default;

  const std::string& name() const { return name_; }
  const std::string& caption() const { return caption_; }
  bool visible() const { return visible_; }
  void setVisible(bool on);
  const std::vector<Control*>& controls() const { return controls_; }
  Control* find(std::string_view name) const;

  // The form is closed by its own code (an OK button) or by the user.
  std::function<bool()> OnCloseQuery;  // answers false to keep the window open
  void Close();

  using Observer = std::function<void(const Form&)>;
  void observe(Observer observer) { observers_.push_back(std::move(observer)); }

 private:
  friend class Control;
  void add(Control* control) { controls_.push_back(control); }

  std::string name_, caption_;
  bool visible_ = false;
  std::vector<Control*> controls_;
  std::vector<Observer> observers_;
};

}  // namespace kx5
