/*
 * Makes the configuration window's controls, fills them from the field table and turns what the
 * user does into values and field states. The constructor makes the fixed controls, then the
 * matrix, then a control for each table field still without one, since the later steps look
 * controls up in the form by name. Captions and limits are set next, and handlers come last. A
 * handler corrects or steps a value and marks its field; SetState keeps the state and repaints the
 * control from it. States are held by position in the table, so field references passed around
 * must be the table's own rows.
 */
#include "config/ConfigView.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "config/TempFormat.h"
#include "platform/Cp1250.h"
#include "platform/Utf8.h"

namespace kx5 {

namespace {

using K = ControlKind;

// Enter and Backspace arrive as characters too, so both lists have to contain them or KeepOnly
// would swallow them.
constexpr std::string_view kDigits = "\r\b0123456789";
constexpr std::string_view kPhoneChars = "\r\b+0123456789";
// Indexed by Page, so the order must follow that enum's values.
constexpr char kPageLetters[] = {'T', 'S'};

// A key is dropped by setting it to 0. The range test has to come before the cast, which keeps the
// low 8 bits: U+0130 would turn into 0x30 and pass as the digit 0.
void KeepOnly(char32_t& key, std::string_view allowed) {
  if (key > 0x7F || allowed.find(static_cast<char>(key)) == std::string_view::npos) key = 0;
}

// Returns an empty function for Any, which attachRules tests for so that it leaves the control's
// key handler alone. The rules see one key at a time, so they can't check where in a number the
// plus sign stands.
std::function<void(char32_t&)> KeyRule(KeyFilter filter) {
  switch (filter) {
    case KeyFilter::Digits:
      return [](char32_t& key) { KeepOnly(key, kDigits); };
    case KeyFilter::PhoneNumber:
      return [](char32_t& key) { KeepOnly(key, kPhoneChars); };
    case KeyFilter::NoSpace:
      return [](char32_t& key) {
        if (key == U' ') key = 0;
      };
    case KeyFilter::Any:
      break;
  }
  return {};
}

// Temperature leaves the switch and takes the return below it, which also gives the compiler a
// result for a value outside the enum.
Control& GroupBox(const ConfigGroups& g, FieldGroup group) {
  switch (group) {
    case FieldGroup::Phones:
      return g.telefony;
    case FieldGroup::Inputs:
      return g.wejscia;
    case FieldGroup::Notify:
      return g.opcjeWejsc;
    case FieldGroup::Outputs:
      return g.opcjeWyjsc;
    case FieldGroup::Temperature:
      break;
  }
  return g.czujnik;
}

// For keys spelled out in this code: a key the table lacks throws at once instead of handing a
// null pointer to the callers, which use the result unchecked.
const FieldMeta& Field(std::string_view key) {
  const FieldMeta* field = FindField(key);
  if (!field) throw std::logic_error("no field " + std::string(key));
  return *field;
}

// The rows of alike controls, made in place from their table of names.
template <typename Row, typename Names, std::size_t N, std::size_t... I>
std::array<Row, sizeof...(I)> MakeRows(Form& form, Control& box, const std::array<Names, N>& names,
                                       std::index_sequence<I...>) {
  // A shorter index sequence would leave rows unmade and a longer one would read past the names.
  static_assert(sizeof...(I) == N);
  // Each row is constructed directly in its array element, with no copy or move. That matters
  // because the controls in an OutputGroup are given the address of the group beside them as their
  // parent.
  return {Row(form, box, names[I])...};
}

}  // namespace

// Built on the first call and then kept. The names are pointers into the strings of
// ConfigFields(), so they hold only while that table stays in place and unchanged.
const std::array<PhoneNames, Configuration::kPhones>& PhoneRowNames() {
  static const auto names = [] {
    std::array<PhoneNames, Configuration::kPhones> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      const FieldMeta& f = Field("Phone" + std::to_string(i + 1));
      out[i] = {f.labelControl.c_str(), f.label.c_str(), f.control.c_str()};
    }
    return out;
  }();
  return names;
}

// Walks the table by neighbouring pairs: an input field with a label control opens a row, and the
// field right after it is the row's second text. Fields without a label control are passed over,
// so the order of the rows in the table decides the result.
const std::array<TextRowNames, kInputRows>& InputRowNames() {
  static const auto names = [] {
    std::array<TextRowNames, kInputRows> out{};
    std::size_t n = 0;
    // The fields of a row follow each other, the alarm text first with the row's label.
    const auto& fields = ConfigFields();
    // Written as i + 1 < size so that fields[i + 1] exists and an empty table does not wrap around
    // below zero.
    for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
      const FieldMeta &on = fields[i], &off = fields[i + 1];
      if (on.group != FieldGroup::Inputs || on.labelControl.empty()) continue;
      // The count is tested before the write below, so one row too many throws instead of running
      // past the array. The row names must match, or the second text would be taken from another
      // row.
      if (n == out.size() || off.row != on.row) throw std::logic_error("a row of inputs without its fields");
      out[n++] = {on.labelControl.c_str(), on.row.c_str(), on.control.c_str(), off.control.c_str()};
    }
    // Too few rows would otherwise leave unfilled names in the array, and controls would be made
    // from them.
    if (n != out.size()) throw std::logic_error("rows of inputs missing");
    return out;
  }();
  return names;
}

// Gathers one output's controls by key; for i = 1 the keys are "Out2OnText", "Out2OffText",
// "OptionsRecord.Out2Time" and so on. The group box is the parent named by the first text, and
// OutputGroup puts the other controls in that same box whatever parent their own rows name.
const std::array<OutputNames, Configuration::kOutputs>& OutputGroupNames() {
  static const auto names = [] {
    std::array<OutputNames, Configuration::kOutputs> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::string key = "Out" + std::to_string(i + 1), record = "OptionsRecord." + key;
      const FieldMeta &on = Field(key + "OnText"), &off = Field(key + "OffText"),
                      &time = Field(record + "Time"), &temp = Field(record + "TempControl");
      out[i] = {on.parent.c_str(),
                on.labelControl.c_str(),
                on.control.c_str(),
                off.labelControl.c_str(),
                off.control.c_str(),
                Field(record + "NC").control.c_str(),
                Field(record + "Mono").control.c_str(),
                time.labelControl.c_str(),
                time.control.c_str(),
                temp.labelControl.c_str(),
                temp.control.c_str()};
    }
    return out;
  }();
  return names;
}

PhoneRow::PhoneRow(Form& form, Control& box, const PhoneNames& n)
    : label(form, n.label, K::Label, &box), number(form, n.number, K::Edit, &box) {
  // createControls writes the label again from labelText() where the field names it, so a caption
  // set in the table wins over this one.
  label.setText(n.caption);
}

TextRow::TextRow(Form& form, Control& box, const TextRowNames& n)
    : label(form, n.label, K::Label, &box), on(form, n.on, K::Edit, &box), off(form, n.off, K::Edit, &box) {
  label.setText(n.caption);
}

// Members are built in the order the class declares them, not the order of this list, so the group
// has to be declared before the controls that take it as parent. The captions and the list's items
// come later, in createControls.
OutputGroup::OutputGroup(Form& form, Control& box, const OutputNames& n)
    : group(form, n.group, K::GroupBox, &box),
      labelOn(form, n.labelOn, K::Label, &group),
      on(form, n.on, K::Edit, &group),
      labelOff(form, n.labelOff, K::Label, &group),
      off(form, n.off, K::Edit, &group),
      normallyClosed(form, n.normallyClosed, K::CheckBox, &group),
      monostable(form, n.monostable, K::CheckBox, &group),
      labelTime(form, n.labelTime, K::Label, &group),
      time(form, n.time, K::Edit, &group),
      labelTemp(form, n.labelTemp, K::Label, &group),
      tempControl(form, n.tempControl, K::ComboBox, &group) {}

// Parents must be built before their children: the page control before its tabs, each spin button
// before its Up and Down. As the class's declaration order decides this, a member moved there can
// break it.
ConfigView::ConfigView(Form& form, const ConfigGroups& g, const Settings& settings)
    : phones(MakeRows<PhoneRow>(form, g.telefony, kPhoneNames, std::make_index_sequence<kPhones>())),
      LabelOperator(form, "LabelOperator", K::Label, &g.telefony),
      Combo_operator(form, "Combo_operator", K::ComboBox, &g.telefony),
      LabelCentrum(form, "LabelCentrum", K::Label, &g.telefony),
      Edit_operator(form, "Edit_operator", K::Edit, &g.telefony),
      LabelPin(form, "LabelPin", K::Label, &g.telefony),
      Edit_pin(form, "Edit_pin", K::Edit, &g.telefony),
      LabelJakiStan(form, "LabelJakiStan", K::Label, &g.telefony),
      JakiStan(form, "JakiStan", K::Edit, &g.telefony),
      LabelLimitSMS(form, "LabelLimitSMS", K::Label, &g.telefony),
      Edit_LimitSMS(form, "Edit_LimitSMS", K::Edit, &g.telefony),
      LabelLimitVoice(form, "LabelLimitVoice", K::Label, &g.telefony),
      Edit_LimitVoice(form, "Edit_LimitVoice", K::Edit, &g.telefony),
      LabelZalaczone(form, "LabelZalaczone", K::Label, &g.wejscia),
      LabelWylaczone(form, "LabelWylaczone", K::Label, &g.wejscia),
      inputRows(MakeRows<TextRow>(form, g.wejscia, kInputRowNames, std::make_index_sequence<kInputRows>())),
      TabSMSVoice(form, "TabSMSVoice", K::PageControl, &g.opcjeWejsc),
      TabSMS(form, "TabSMS", K::TabSheet, &TabSMSVoice),
      TabVoice(form, "TabVoice", K::TabSheet, &TabSMSVoice),
      BoxAutoTest(form, "BoxAutoTest", K::CheckBox, &g.opcjeWejsc),
      EditAutotest(form, "EditAutotest", K::Edit, &g.opcjeWejsc),
      IleTest(form, "IleTest", K::Edit, &g.opcjeWejsc),
      LabelIleTest(form, "LabelIleTest", K::Label, &g.opcjeWejsc),
      outputs(MakeRows<OutputGroup>(form, g.opcjeWyjsc, kOutputNames,
                                    std::make_index_sequence<Configuration::kOutputs>())),
      BoxPotw(form, "BoxPotw", K::CheckBox, &g.opcjeWyjsc),
      LabelPotw(form, "LabelPotw", K::Label, &g.opcjeWyjsc),
      EditPotw(form, "EditPotw", K::Edit, &g.opcjeWyjsc),
      LabelWysoka(form, "LabelWysoka", K::Label, &g.czujnik),
      Edit_T1a(form, "Edit_T1a", K::Edit, &g.czujnik),
      LabelNorma(form, "LabelNorma", K::Label, &g.czujnik),
      Edit_T1ok(form, "Edit_T1ok", K::Edit, &g.czujnik),
      LabelNiska(form, "LabelNiska", K::Label, &g.czujnik),
      Edit_T1n(form, "Edit_T1n", K::Edit, &g.czujnik),
      LabelMax(form, "LabelMax", K::Label, &g.czujnik),
      Edit_T1Max(form, "Edit_T1Max", K::Edit, &g.czujnik),
      SpinButton1(form, "SpinButton1", K::SpinButton, &g.czujnik),
      SpinButton1Up(form, "SpinButton1Up", K::Button, &SpinButton1),
      SpinButton1Down(form, "SpinButton1Down", K::Button, &SpinButton1),
      LabelMin(form, "LabelMin", K::Label, &g.czujnik),
      Edit_T1Min(form, "Edit_T1Min", K::Edit, &g.czujnik),
      SpinButton2(form, "SpinButton2", K::SpinButton, &g.czujnik),
      SpinButton2Up(form, "SpinButton2Up", K::Button, &SpinButton2),
      SpinButton2Down(form, "SpinButton2Down", K::Button, &SpinButton2),
      LabelKorekta(form, "LabelKorekta", K::Label, &g.czujnik),
      Edit_T1Korekta(form, "Edit_T1Korekta", K::Edit, &g.czujnik),
      SpinButton3(form, "SpinButton3", K::SpinButton, &g.czujnik),
      SpinButton3Up(form, "SpinButton3Up", K::Button, &SpinButton3),
      SpinButton3Down(form, "SpinButton3Down", K::Button, &SpinButton3),
      LabelZapis(form, "LabelZapis", K::Label, &g.czujnik),
      TempZapisz(form, "TempZapisz", K::Edit, &g.czujnik),
      SpinButton4(form, "SpinButton4", K::SpinButton, &g.czujnik),
      SpinButton4Up(form, "SpinButton4Up", K::Button, &SpinButton4),
      SpinButton4Down(form, "SpinButton4Down", K::Button, &SpinButton4),
      outputModeBoxes{&outputs[0].normallyClosed, &outputs[1].normallyClosed, &outputs[2].normallyClosed,
                      &outputs[3].normallyClosed, &outputs[0].monostable,     &outputs[1].monostable,
                      &outputs[2].monostable,     &outputs[3].monostable},
      form_(form),
      settings_(settings),
      states_(ConfigFields().size(), FieldState::Start) {
  // Row, then page, then phone: MatrixBox computes its index from this nesting, so the loops and
  // that formula must change together.
  for (int row = 0; row < kMatrixRows; ++row)
    for (int page : {kSms, kVoice})
      for (int phone = 1; phone <= kPhones; ++phone) {
        matrix_.push_back(std::make_unique<Control>(form, MatrixBoxName(row, Page(page), phone), K::CheckBox,
                                                    page == kSms ? &TabSMS : &TabVoice));
      }
  // A field no member above shows gets a control of its kind, in its box: a new field needs no code here.
  for (const FieldMeta& field : ConfigFields()) {
    // Members and matrix boxes are already in the form under their names; without this test their
    // fields would get a second control.
    if (form.find(field.control)) continue;
    // A parent named in the table is looked up now, so it must be among the controls made so far.
    Control* parent = field.parent.empty() ? &GroupBox(g, field.group) : form.find(field.parent);
    const ControlKind kind = field.kind == FieldKind::Flag     ? K::CheckBox
                             : field.kind == FieldKind::Choice ? K::ComboBox
                                                               : K::Edit;
    own_.push_back(std::make_unique<Control>(form, field.control, kind, parent));
    if (!field.labelControl.empty() && !form.find(field.labelControl))
      own_.push_back(std::make_unique<Control>(form, field.labelControl, K::Label, parent));
  }
  // Both calls find controls by name and so need all of them made. Filling comes before the
  // handlers are attached, so setting a caption or a list can't run a handler of this class.
  createControls();
  attachRules();
  // The temperature spin buttons step these three numbers, not the text in the edits, so they need
  // values before the first click. The edits themselves are not filled here.
  const Configuration start = StartConfiguration({});
  TempMin = start.tempMin;
  TempMax = start.tempMax;
  TempCorrection = start.tempCorrection;
}

void ConfigView::setGuard(std::function<std::function<void()>(std::function<void()>)> guard) {
  guard_ = std::move(guard);
}

// Wraps a handler so that it runs through the guard, if there is one. The guard is looked up at
// each event, not when wrapping, so one given by setGuard after the constructor also covers the
// handlers attached there. The wrapper holds this view's address, so the view must stay in place
// while handlers can run.
std::function<void()> ConfigView::guarded(std::function<void()> handler) const {
  return [this, handler = std::move(handler)] {
    if (guard_) {
      // The guard returns a wrapped handler rather than running it, hence the second pair of
      // brackets.
      guard_(handler)();
    } else {
      handler();
    }
  };
}

// Throws for an unknown name, so the callers use the result without a null test.
Control& ConfigView::control(std::string_view name) const {
  Control* found = form_.find(name);
  if (!found) throw std::logic_error("no control " + std::string(name));
  return *found;
}

// Row 0, the page with letter T and phone 1 give "BoxIN1T1". Rows and pages count from 0, phones
// from 1. The name uses the row's part and not its caption: row 6 is "T2" here though it is shown
// as "BT".
std::string ConfigView::MatrixBoxName(int row, Page page, int phone) {
  return "Box" + std::string(kMatrixRowParts[row]) + kPageLetters[page] + std::to_string(phone);
}

// Each row takes two runs of kPhones boxes, one per page. Row 2, page 1, phone 3 gives (2 * 2 + 1)
// * kPhones + 2. The arguments are not checked against the matrix's size.
Control& ConfigView::MatrixBox(int row, Page page, int phone) const {
  return *matrix_[static_cast<std::size_t>((row * 2 + page) * kPhones + phone - 1)];
}

// The view owns the label through a pointer, so the returned reference stays good when labels_
// grows.
Control& ConfigView::addLabel(std::string name, std::string caption, Control& parent) {
  labels_.push_back(std::make_unique<Control>(form_, std::move(name), K::Label, &parent));
  labels_.back()->setText(caption);
  return *labels_.back();
}

void ConfigView::createControls() {
  for (Control* tab : {&TabSMS, &TabVoice}) {
    // For row 6 on the SMS tab this makes "LabelTabSMST2" with the caption "BT". The names follow
    // the tab's own name, so renaming a tab renames its labels.
    for (int row = 0; row < kMatrixRows; ++row)
      addLabel("Label" + tab->name() + std::string(kMatrixRowParts[row]), std::string(kMatrixRowLabels[row]),
               *tab);
    for (int n = 1; n <= kPhones; ++n)
      addLabel("Label" + tab->name() + "Tel" + std::to_string(n), std::to_string(n), *tab);
  }
  LabelOperator.setText("Operator GSM");
  // The item's position is used as the index into OperatorSmsCentres, so both must keep the same
  // order.
  Combo_operator.setItems({"ORANGE", "T-MOBILE", "PLUS", "PLAY", "inny"});

  LabelZalaczone.setText("Wejście Załączone");
  LabelWylaczone.setText("Wejście Wyłączone");

  TabSMS.setText("SMS");
  TabVoice.setText("Voice");
  LabelIleTest.setText("h");

  for (std::size_t i = 0; i < outputs.size(); ++i) {
    OutputGroup& out = outputs[i];
    out.group.setText("OUT" + std::to_string(i + 1));
    out.tempControl.setItems({std::begin(kTempControlItems), std::end(kTempControlItems)});
  }

  // Runs after the fixed captions above, so for a label the table also names, the table's text is
  // the one that stays.
  for (const FieldMeta& field : ConfigFields()) {
    Control& c = control(field.control);
    if (!field.labelControl.empty()) control(field.labelControl).setText(field.labelText());
    // A check box says what it is, unless the headers of its grid do.
    if (field.kind == FieldKind::Flag && field.grid.empty())
      c.setText(field.row.empty() ? field.label : field.row);
    if (!field.hint.empty()) c.setHint(field.hint);
    if (field.maxLength > 0) c.setMaxLength(field.maxLength);
    if (field.readOnly) c.setReadOnly(true);
    // Every text goes to the device and into files as Windows-1250.
    if (!field.readOnly && field.kind != FieldKind::Flag) c.CanHold = IsCp1250;
  }
  // This list is not a field of the table, so the loop above does not reach it.
  Combo_operator.CanHold = IsCp1250;
}

// First gives handlers to every field from the table, then sets the special ones. The order
// matters: a special handler replaces the one the table gave for the same event, and so has to
// mark the field itself.
void ConfigView::attachRules() {
  for (const FieldMeta& field : ConfigFields()) {
    Control& c = control(field.control);
    if (auto rule = KeyRule(field.keys)) c.OnKeyPress = std::move(rule);
    // The handlers keep a pointer to the table's own row, because a state is found from the row's
    // address; a copy would not do.
    const FieldMeta* f = &field;
    switch (field.markOn) {
      case MarkOn::Change:
        c.OnChange = [this, f] { Mark(*f); };
        break;
      case MarkOn::Enter:
        c.OnEnter = [this, f] { Mark(*f); };
        break;
      case MarkOn::Click:
        c.OnClick = [this, f] { Mark(*f); };
        break;
    }
    // A typed number needs the rule even with a minimum of 0, because leaving it empty has to put
    // a number back. A text needs it only when it has a least length.
    if (field.min > 0 || (field.kind == FieldKind::Number && !field.readOnly))
      c.OnExit = guarded([this, f] { ExitRule(*f); });
  }

  // The "Temp. steruje" lists: marked when the user picks or types. A typed text
  // that matches no item leaves the list with no item selected.
  for (OutputGroup& out : outputs) {
    Control* combo = &out.tempControl;
    combo->OnChange = [this, combo] {
      const auto& items = combo->items();
      const int index = combo->itemIndex();
      // The index is tested first so that -1 is never used to read an item. A real pick shows
      // exactly its item's text and skips this block.
      if (index < 0 || items[static_cast<std::size_t>(index)] != combo->text()) {
        const std::string typed = combo->text();
        int match = -1;
        // The match is exact, including case. With "T MIN" selected, typing "T MAX" selects item
        // 2, while the unfinished "T MA" gives -1.
        for (std::size_t i = 0; i < items.size(); ++i)
          if (items[i] == typed) match = static_cast<int>(i);
        combo->setItemIndex(match);
        combo->setText(typed);  // the selection's own text replaced what was typed
      }
      // Marked last, once the selection agrees with the text.
      Mark(*combo);
    };
  }

  // These replace any OnClick the loop above gave the two boxes; both methods call Mark for that
  // reason.
  BoxPotw.OnClick = [this] { BoxPotwClick(); };
  BoxAutoTest.OnClick = [this] { BoxAutoTestClick(); };
  Combo_operator.OnChange = [this] { Combo_operatorCloseUp(); };

  SpinButton1Up.OnClick = [this] { SpinButton1UpClick(); };
  SpinButton1Down.OnClick = [this] { SpinButton1DownClick(); };
  SpinButton2Up.OnClick = [this] { SpinButton2UpClick(); };
  SpinButton2Down.OnClick = [this] { SpinButton2DownClick(); };
  SpinButton3Up.OnClick = [this] { SpinButton3UpClick(); };
  SpinButton3Down.OnClick = [this] { SpinButton3DownClick(); };
  // Only the fourth pair is guarded: it reads its number from text the user may have typed, while
  // the other three step numbers kept in members.
  SpinButton4Up.OnClick = guarded([this] { SpinButton4UpClick(); });
  SpinButton4Down.OnClick = guarded([this] { SpinButton4DownClick(); });
}

// Applies a field's limits as the user leaves it. Texts are only checked for length; numbers are
// filled in when empty and then held to their range.
void ConfigView::ExitRule(const FieldMeta& field) {
  Control& c = control(field.control);
  if (field.kind == FieldKind::Text) {
    // Counted in characters, not in UTF-8 bytes, so "ż" is one and not two. A text that is too
    // short goes back to the setting's value if the field names a setting, else to the table's
    // start text.
    if (static_cast<int>(Utf8ToU32(c.text()).size()) < field.min)
      c.setText(field.startSetting.empty() ? DecodeCp1250(field.start.text)
                                           : settings_.value(field.startSetting));
    return;
  }
  // Done before the number is read below, so an empty text doesn't reach WholeNumber.
  if (c.text().empty()) c.setText(std::to_string(field.min));
  // Without a maximum there is no range at all: the minimum then only serves as the value for an
  // empty field, and the text is not read as a number.
  if (field.max <= 0) return;
  const long long value = WholeNumber(c.text());  // a pasted non-number is reported, text kept
  // More than a byte would reach the device as its low 8 bits: 300 would become 44; below the
  // least, -5 would become 251.
  if (value < field.min) c.setText(std::to_string(field.min));
  // Both tests use the number as it was typed. With limits 1 and 99, 0 becomes 1 and 250 becomes
  // 99.
  if (value > field.max) c.setText(std::to_string(field.max));
}

// The values go in first and the states last, so whatever state filling the controls leaves behind
// is replaced by Start. The two edits begin disabled and follow their check boxes from the first
// click on.
void ConfigView::SetStartValues() {
  Show(StartConfiguration(settings_.value(setting::kSimPin)));
  EditPotw.setEnabled(false);
  EditAutotest.setEnabled(false);
  for (const FieldMeta& field : ConfigFields()) SetState(field, FieldState::Start);
  Combo_operator.setColor(clConfirmedNumber);  // the operator is no field: it only picks the centre
}

// The row's distance from the start of the table is its place in states_, so the argument must be
// a reference into ConfigFields().
FieldState ConfigView::State(const FieldMeta& field) const {
  return states_.at(static_cast<std::size_t>(&field - ConfigFields().data()));
}

// Stores the state before painting. The list of states is sized once, in the constructor, to the
// length of the table.
void ConfigView::SetState(const FieldMeta& field, FieldState state) {
  states_.at(static_cast<std::size_t>(&field - ConfigFields().data())) = state;
  // The one place a field's colour is given: always, so that a control repainted by
  // hand shows its state again.
  control(field.control).setColor(FieldColor(field, state));
}

// ---- Temperature settings ---------------------------------------------------

void ConfigView::ShowTempMin() { Edit_T1Min.setText(FormatTempLimit(TempMin)); }
// The number in TempMax is what counts and the edit only displays it, so code that changes the
// member has to call this afterwards.
void ConfigView::ShowTempMax() { Edit_T1Max.setText(FormatTempLimit(TempMax)); }
void ConfigView::ShowTempCorrection() { Edit_T1Korekta.setText(FormatTempCorrection(TempCorrection)); }

// The first spin button steps the maximum and the second the minimum. These four methods do not
// call Mark, so a mark has to come from the edit's own handler set in attachRules.
void ConfigView::SpinButton1UpClick() {
  TempMax = StepTempLimit(TempMax, true);
  ShowTempMax();
}
void ConfigView::SpinButton1DownClick() {
  TempMax = StepTempLimit(TempMax, false);
  ShowTempMax();
}
void ConfigView::SpinButton2UpClick() {
  TempMin = StepTempLimit(TempMin, true);
  ShowTempMin();
}
void ConfigView::SpinButton2DownClick() {
  TempMin = StepTempLimit(TempMin, false);
  ShowTempMin();
}
// Marks the edit explicitly, unlike the limits above, then steps the member and shows it.
void ConfigView::SpinButton3UpClick() {
  Mark(Edit_T1Korekta);
  TempCorrection = StepTempCorrection(TempCorrection, true);
  ShowTempCorrection();
}
void ConfigView::SpinButton3DownClick() {
  Mark(Edit_T1Korekta);
  TempCorrection = StepTempCorrection(TempCorrection, false);
  ShowTempCorrection();
}
// No member keeps this period, so the step starts from the text now in the edit, typed or not. If
// reading it throws, neither the text nor the mark has changed yet.
void ConfigView::SpinButton4UpClick() {
  TempZapisz.setText(std::to_string(StepRecordPeriod(NumberFieldByte(TempZapisz.text()), true)));
  Mark(TempZapisz);
}
void ConfigView::SpinButton4DownClick() {
  TempZapisz.setText(std::to_string(StepRecordPeriod(NumberFieldByte(TempZapisz.text()), false)));
  Mark(TempZapisz);
}

// ---- Other rules -------------------------------------------------------------

void ConfigView::Combo_operatorCloseUp() {
  // Runs on each change of the list, typing included, and has to tell a pick from typing: a pick
  // has an item selected and shows exactly that item's text.
  const int index = Combo_operator.itemIndex();
  const auto& items = Combo_operator.items();
  // Typing into the list's own text changes nothing here; a typed text that no
  // longer shows the selected item drops the selection, so that picking that
  // item again is seen as a pick.
  if (index < 0 || items[static_cast<std::size_t>(index)] != Combo_operator.text()) {
    if (index >= 0) {
      // Saved first because clearing the selection may change the text, and the user's typing must
      // survive it.
      const std::string typed = Combo_operator.text();
      Combo_operator.setItemIndex(-1);
      Combo_operator.setText(typed);
    }
    return;
  }
  // Reached by a pick alone. The centres need an entry for every item of the list, the last one
  // included, as the index is not checked against their count.
  Edit_operator.setText(OperatorSmsCentres[static_cast<std::size_t>(index)].number);
}

// Works the other way round, from a number to the list. The last choice is selected first and
// stays when no centre matches; the loop stops short of it, so its own number is not compared.
void ConfigView::SelectOperatorFor(std::string_view number) {
  Combo_operator.setItemIndex(kOtherOperator);
  for (int i = 0; i < kOtherOperator; ++i)
    if (OperatorSmsCentres[static_cast<std::size_t>(i)].number == number) Combo_operator.setItemIndex(i);
}

// The edit can be used only while its box is checked. Its text is kept when the box is cleared, so
// checking it again brings back the same value.
void ConfigView::BoxPotwClick() {
  EditPotw.setEnabled(BoxPotw.checked());
  Mark(BoxPotw);
}

// Same pairing for the automatic test: the box governs EditAutotest only, and IleTest stays as it
// is.
void ConfigView::BoxAutoTestClick() {
  EditAutotest.setEnabled(BoxAutoTest.checked());
  Mark(BoxAutoTest);
}

}  // namespace kx5
