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

constexpr std::string_view kDigits = "\r\b0123456789";
constexpr std::string_view kPhoneChars = "\r\b+0123456789";
constexpr char kPageLetters[] = {'T', 'S'};
constexpr int kZsRow = 7;
constexpr int kPinLength = 4;
constexpr int kLimitDigits = 2;   // the daily limits take two digits from the keyboard
constexpr int kNumberDigits = 3;  // times and hours: up to the byte's 255
constexpr long long kByteMax = 255;

void KeepOnly(char32_t& key, std::string_view allowed) {
  if (key > 0x7F || allowed.find(static_cast<char>(key)) == std::string_view::npos) key = 0;
}

// The rows of alike controls, made in place from their table of names.
template <typename Row, typename Names, std::size_t N, std::size_t... I>
std::array<Row, sizeof...(I)> MakeRows(Form& form, Control& box, const Names (&names)[N],
                                       std::index_sequence<I...>) {
  static_assert(sizeof...(I) == N);
  return {Row(form, box, names[I])...};
}

}  // namespace

PhoneRow::PhoneRow(Form& form, Control& box, const PhoneNames& n)
    : label(form, n.label, K::Label, &box), number(form, n.number, K::Edit, &box) {
  label.setText(n.caption);
}

TextRow::TextRow(Form& form, Control& box, const TextRowNames& n)
    : label(form, n.label, K::Label, &box), on(form, n.on, K::Edit, &box), off(form, n.off, K::Edit, &box) {
  label.setText(n.caption);
}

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
      inputRows(MakeRows<TextRow>(form, g.wejscia, kInputRowNames,
                                  std::make_index_sequence<std::size(kInputRowNames)>())),
      TabSMSVoice(form, "TabSMSVoice", K::PageControl, &g.opcjeWejsc),
      TabSMS(form, "TabSMS", K::TabSheet, &TabSMSVoice),
      TabVoice(form, "TabVoice", K::TabSheet, &TabSMSVoice),
      BoxAutoTest(form, "BoxAutoTest", K::CheckBox, &g.opcjeWejsc),
      EditAutotest(form, "EditAutotest", K::Edit, &g.opcjeWejsc),
      IleTest(form, "IleTest", K::Edit, &g.opcjeWejsc),
      LabelIleTest(form, "LabelIleTest", K::Label, &g.opcjeWejsc),
      outputs(MakeRows<OutputGroup>(form, g.opcjeWyjsc, kOutputNames, std::make_index_sequence<4>())),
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
      settings_(settings) {
  for (int row = 0; row < kMatrixRows; ++row)
    for (int page : {kSms, kVoice})
      for (int phone = 1; phone <= kPhones; ++phone) {
        matrix_.push_back(std::make_unique<Control>(form, MatrixBoxName(row, Page(page), phone), K::CheckBox,
                                                    page == kSms ? &TabSMS : &TabVoice));
      }
  createControls();
  attachRules();
}

void ConfigView::setGuard(std::function<std::function<void()>(std::function<void()>)> guard) {
  guard_ = std::move(guard);
}

std::function<void()> ConfigView::guarded(std::function<void()> handler) const {
  return [this, handler = std::move(handler)] {
    if (guard_) {
      guard_(handler)();
    } else {
      handler();
    }
  };
}

Control& ConfigView::control(std::string_view name) const {
  Control* found = form_.find(name);
  if (!found) throw std::logic_error("no control " + std::string(name));
  return *found;
}

std::string ConfigView::MatrixBoxName(int row, Page page, int phone) {
  return "Box" + std::string(kMatrixRowParts[row]) + kPageLetters[page] + std::to_string(phone);
}

Control& ConfigView::MatrixBox(int row, Page page, int phone) const {
  return *matrix_[static_cast<std::size_t>((row * 2 + page) * kPhones + phone - 1)];
}

Control& ConfigView::addLabel(std::string name, std::string caption, Control& parent) {
  labels_.push_back(std::make_unique<Control>(form_, std::move(name), K::Label, &parent));
  labels_.back()->setText(caption);
  return *labels_.back();
}

void ConfigView::createControls() {
  for (Control* tab : {&TabSMS, &TabVoice}) {
    for (int row = 0; row < kMatrixRows; ++row)
      addLabel("Label" + tab->name() + std::string(kMatrixRowParts[row]), std::string(kMatrixRowLabels[row]),
               *tab);
    for (int n = 1; n <= kPhones; ++n)
      addLabel("Label" + tab->name() + "Tel" + std::to_string(n), std::to_string(n), *tab);
  }
  LabelOperator.setText("Operator GSM");
  Combo_operator.setItems({"ORANGE", "T-MOBILE", "PLUS", "PLAY", "inny"});
  LabelCentrum.setText("Centrum SMS");
  LabelPin.setText("PIN karty SIM (4 cyfry)");
  Edit_pin.setHint("PIN karty SIM (4 cyfry)");
  LabelJakiStan.setText("Pytanie o stan:");
  LabelLimitSMS.setText("Limit SMS:");
  Edit_LimitSMS.setHint("Dobowy limit SMS");
  Edit_LimitSMS.setMaxLength(kLimitDigits);
  LabelLimitVoice.setText("Limit Voice:");
  Edit_LimitVoice.setHint("Dobowy limit połączeń głosowych");
  Edit_LimitVoice.setMaxLength(kLimitDigits);

  LabelZalaczone.setText("Wejście Załączone");
  LabelWylaczone.setText("Wejście Wyłączone");

  TabSMS.setText("SMS");
  TabVoice.setText("Voice");
  BoxAutoTest.setText("Automatyczny SMS na telefon nr.1");
  LabelIleTest.setText("h");
  IleTest.setMaxLength(kNumberDigits);

  for (std::size_t i = 0; i < outputs.size(); ++i) {
    OutputGroup& out = outputs[i];
    out.group.setText("OUT" + std::to_string(i + 1));
    out.normallyClosed.setText("NC");
    out.normallyClosed.setHint("NC - zaznaczone");
    out.monostable.setText("M/B");
    out.monostable.setHint("Monostabilny - zaznaczony");
    out.time.setMaxLength(kNumberDigits);
    out.tempControl.setItems({std::begin(kTempControlItems), std::end(kTempControlItems)});
    out.labelOn.setText("Zał.");
    out.labelOff.setText("Wył.");
    out.labelTime.setText("T [s]");
    out.labelTemp.setText("Temp. steruje");
  }
  BoxPotw.setText("Wyślij potwierdzenie");
  BoxPotw.setHint("Czy wysłać SMS z potwierdzeniem wykonania operacji na wyjściach");
  LabelPotw.setText("Treść SMSa potwierdzającego wykonania operacji na wyjściach");

  LabelWysoka.setText("Wysoka");
  LabelNorma.setText("Norma");
  LabelNiska.setText("Niska");
  LabelMax.setText("MAX");
  LabelMin.setText("MIN");
  LabelKorekta.setText("Korekta");
  LabelZapis.setText("Zapis");
  for (Control* c : {&Edit_T1Max, &Edit_T1Min, &Edit_T1Korekta, &TempZapisz}) c->setReadOnly(true);

  for (const auto& entry : kConfigCatalogue) {
    if (entry.kind != ValueKind::Text) continue;
    control(entry.control).setMaxLength(entry.maxLength);
  }
  // Every text goes to the device and into files as Windows-1250.
  for (const auto& entry : kConfigCatalogue)
    if (entry.kind == ValueKind::Text) control(entry.control).CanHold = IsCp1250;
  for (Control* c : {&Edit_LimitSMS, &Edit_LimitVoice, &IleTest, &Combo_operator}) c->CanHold = IsCp1250;
  for (OutputGroup& out : outputs) out.time.CanHold = out.tempControl.CanHold = IsCp1250;
}

void ConfigView::attachRules() {
  auto markOnChange = [](Control& c) { c.OnChange = [&c] { c.setColor(clRed); }; };

  // Key filters.
  for (Control* c : {&Edit_pin, &Edit_LimitSMS, &Edit_LimitVoice, &IleTest})
    c->OnKeyPress = [](char32_t& key) { KeepOnly(key, kDigits); };
  for (OutputGroup& out : outputs) out.time.OnKeyPress = [](char32_t& key) { KeepOnly(key, kDigits); };
  Edit_operator.OnKeyPress = [](char32_t& key) { KeepOnly(key, kPhoneChars); };
  for (PhoneRow& phone : phones) phone.number.OnKeyPress = [](char32_t& key) { KeepOnly(key, kPhoneChars); };
  for (OutputGroup& out : outputs)
    for (Control* c : {&out.on, &out.off})
      c->OnKeyPress = [](char32_t& key) {
        if (key == U' ') key = 0;
      };

  // Change marks of the text fields: every catalogue text and every number.
  for (const auto& entry : kConfigCatalogue)
    if (entry.kind == ValueKind::Text) markOnChange(control(entry.control));
  for (Control* c :
       {&Edit_LimitSMS, &Edit_LimitVoice, &IleTest, &Edit_T1Max, &Edit_T1Min, &Edit_T1Korekta, &TempZapisz})
    markOnChange(*c);
  for (OutputGroup& out : outputs) markOnChange(out.time);

  // The "Temp. steruje" lists: marked when the user picks or types. A typed text
  // that matches no item leaves the list with no item selected.
  for (OutputGroup& out : outputs) {
    Control* combo = &out.tempControl;
    combo->OnChange = [combo] {
      const auto& items = combo->items();
      const int index = combo->itemIndex();
      if (index < 0 || items[static_cast<std::size_t>(index)] != combo->text()) {
        const std::string typed = combo->text();
        int match = -1;
        for (std::size_t i = 0; i < items.size(); ++i)
          if (items[i] == typed) match = static_cast<int>(i);
        combo->setItemIndex(match);
        combo->setText(typed);  // the selection's own text replaced what was typed
      }
      combo->setColor(clRed);
    };
  }

  // Check boxes: marked as soon as they take the focus.
  for (Control* box : outputModeBoxes) box->OnEnter = [box] { box->setColor(clRed); };
  BoxPotw.OnEnter = [this] { BoxPotw.setColor(clRed); };
  BoxAutoTest.OnEnter = [this] { BoxAutoTest.setColor(clRed); };
  BoxPotw.OnClick = [this] { BoxPotwClick(); };
  BoxAutoTest.OnClick = [this] { BoxAutoTestClick(); };
  // Every matrix box, the supply row's voice boxes included, shows a change of state:
  // an unsent change there matters as much as anywhere else.
  for (auto& box : matrix_) box->OnClick = [c = box.get()] { c->setColor(clRed); };

  Combo_operator.OnChange = [this] { Combo_operatorCloseUp(); };

  // Exit rules.
  Edit_pin.OnExit = guarded([this] {
    if (Utf8ToU32(Edit_pin.text()).size() < kPinLength) Edit_pin.setText(settings_.value(setting::kSimPin));
  });
  Edit_LimitSMS.OnExit = guarded([this] { NumberExit(Edit_LimitSMS, "0", false); });
  Edit_LimitVoice.OnExit = guarded([this] { NumberExit(Edit_LimitVoice, "0", false); });
  for (Control* c : {&outputs[0].time, &outputs[1].time, &outputs[2].time, &outputs[3].time, &IleTest})
    c->OnExit = guarded([this, c] { NumberExit(*c, "1", true); });

  SpinButton1Up.OnClick = [this] { SpinButton1UpClick(); };
  SpinButton1Down.OnClick = [this] { SpinButton1DownClick(); };
  SpinButton2Up.OnClick = [this] { SpinButton2UpClick(); };
  SpinButton2Down.OnClick = [this] { SpinButton2DownClick(); };
  SpinButton3Up.OnClick = [this] { SpinButton3UpClick(); };
  SpinButton3Down.OnClick = [this] { SpinButton3DownClick(); };
  SpinButton4Up.OnClick = guarded([this] { SpinButton4UpClick(); });
  SpinButton4Down.OnClick = guarded([this] { SpinButton4DownClick(); });
}

void ConfigView::NumberExit(Control& field, const char* fallback, bool atLeastOne) {
  if (field.text().empty()) field.setText(fallback);
  if (!atLeastOne) return;
  const long long value = WholeNumber(field.text());  // a pasted non-number is reported, text kept
  if (value == 0) field.setText("1");
  // More than a byte would reach the device as its low 8 bits: 300 would become 44.
  if (value > kByteMax) field.setText(std::to_string(kByteMax));
}

void ConfigView::SetStartValues() {
  Edit_pin.setText(settings_.value(setting::kSimPin));
  Combo_operator.setItemIndex(0);
  Edit_operator.setText(OperatorSmsCentres[0].number);
  EditPotw.setText("OK");
  JakiStan.setText("?");
  Edit_LimitSMS.setText("0");
  Edit_LimitVoice.setText("0");
  for (OutputGroup& out : outputs) out.time.setText("5");
  IleTest.setText("24");
  for (OutputGroup& out : outputs) out.tempControl.setItemIndex(0);
  TempMin = kStartTempMin;
  TempMax = kStartTempMax;
  TempCorrection = 0;
  ShowTempMin();
  ShowTempMax();
  ShowTempCorrection();
  TempZapisz.setText("60");
  EditPotw.setEnabled(false);
  EditAutotest.setEnabled(false);

  for (const auto& entry : kConfigCatalogue)
    if (entry.kind == ValueKind::Text) control(entry.control).setColor(entry.confirmed);
  Combo_operator.setColor(clConfirmedNumber);
  Edit_LimitSMS.setColor(clConfirmedNumber);
  Edit_LimitVoice.setColor(clConfirmedNumber);
  for (Control* c : {&IleTest, &Edit_T1Max, &Edit_T1Min, &Edit_T1Korekta, &TempZapisz}) c->setColor(clWindow);
  for (OutputGroup& out : outputs) {
    out.time.setColor(clWindow);
    out.tempControl.setColor(clWindow);
  }
}

// ---- Temperature settings ---------------------------------------------------

void ConfigView::ShowTempMin() { Edit_T1Min.setText(FormatTempLimit(TempMin)); }
void ConfigView::ShowTempMax() { Edit_T1Max.setText(FormatTempLimit(TempMax)); }
void ConfigView::ShowTempCorrection() { Edit_T1Korekta.setText(FormatTempCorrection(TempCorrection)); }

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
void ConfigView::SpinButton3UpClick() {
  Edit_T1Korekta.setColor(clRed);
  TempCorrection = StepTempCorrection(TempCorrection, true);
  ShowTempCorrection();
}
void ConfigView::SpinButton3DownClick() {
  Edit_T1Korekta.setColor(clRed);
  TempCorrection = StepTempCorrection(TempCorrection, false);
  ShowTempCorrection();
}
void ConfigView::SpinButton4UpClick() {
  TempZapisz.setText(std::to_string(StepRecordPeriod(NumberFieldByte(TempZapisz.text()), true)));
  TempZapisz.setColor(clRed);
}
void ConfigView::SpinButton4DownClick() {
  TempZapisz.setText(std::to_string(StepRecordPeriod(NumberFieldByte(TempZapisz.text()), false)));
  TempZapisz.setColor(clRed);
}

// ---- Other rules -------------------------------------------------------------

void ConfigView::Combo_operatorCloseUp() {
  const int index = Combo_operator.itemIndex();
  const auto& items = Combo_operator.items();
  // Typing into the list's own text changes nothing here; a typed text that no
  // longer shows the selected item drops the selection, so that picking that
  // item again is seen as a pick.
  if (index < 0 || items[static_cast<std::size_t>(index)] != Combo_operator.text()) {
    if (index >= 0) {
      const std::string typed = Combo_operator.text();
      Combo_operator.setItemIndex(-1);
      Combo_operator.setText(typed);
    }
    return;
  }
  Edit_operator.setText(OperatorSmsCentres[static_cast<std::size_t>(index)].number);
}

void ConfigView::SelectOperatorFor(std::string_view number) {
  Combo_operator.setItemIndex(kOtherOperator);
  for (int i = 0; i < kOtherOperator; ++i)
    if (OperatorSmsCentres[static_cast<std::size_t>(i)].number == number) Combo_operator.setItemIndex(i);
}

void ConfigView::BoxPotwClick() {
  EditPotw.setEnabled(BoxPotw.checked());
  BoxPotw.setColor(clRed);
}

void ConfigView::BoxAutoTestClick() {
  EditAutotest.setEnabled(BoxAutoTest.checked());
  BoxAutoTest.setColor(clRed);
}

}  // namespace kx5
