// The configuration value and the controls that show it, both ways, field by
// field from the field table: a read reply, a confirmed write, a file, a write's
// value. The controls' own rules (marks, enabling) run as for any change.
#include <stdexcept>
#include <string>

#include "config/ConfigCodec.h"
#include "config/ConfigView.h"
#include "platform/Cp1250.h"

namespace kx5 {

// Picks the view's byte behind a temperature control by the control's name. A name other than the
// two limits' gives the correction, so call it for TempLimit and TempCorrection fields alone.
std::uint8_t& ConfigView::tempByte(const FieldMeta& field) {
  if (field.control == Edit_T1Min.name()) return TempMin;
  if (field.control == Edit_T1Max.name()) return TempMax;
  return TempCorrection;
}

// Moves one field from the value to its control; field.kind decides which property of the control
// receives it.
void ConfigView::ShowField(const FieldMeta& field, const Configuration& config) {
  Control& c = control(field.control);
  const FieldValue v = field.get(config);
  switch (field.kind) {
    case FieldKind::Text:
      c.setText(DecodeCp1250(v.text));
      return;
    case FieldKind::Number:
      c.setText(std::to_string(v.number));
      return;
    case FieldKind::Flag:
      c.setChecked(v.number != 0);
      return;
    case FieldKind::Choice:
      c.setItemIndex(v.number);
      return;
    case FieldKind::TempLimit:
    case FieldKind::TempCorrection:
      // The byte goes in first: the Show calls below take no value, so they rely on what the view
      // holds.
      tempByte(field) = static_cast<std::uint8_t>(v.number);
      if (&c == &Edit_T1Min) ShowTempMin();
      if (&c == &Edit_T1Max) ShowTempMax();
      if (&c == &Edit_T1Korekta) ShowTempCorrection();
      return;
  }
}

// The way back from ShowField. A text with a character outside Windows-1250, or a number field
// that is no whole number, throws std::invalid_argument before field.set, so the field in `config`
// keeps its former value.
void ConfigView::TakeField(const FieldMeta& field, Configuration& config) const {
  const Control& c = control(field.control);
  FieldValue v;
  switch (field.kind) {
    case FieldKind::Text: {
      auto bytes = EncodeCp1250(c.text());
      if (!bytes) throw std::invalid_argument("Pole " + c.name() + " zawiera znak spoza Windows-1250");
      v.text = std::move(*bytes);
      break;
    }
    case FieldKind::Number:
      v.number = NumberFieldByte(c.text());
      break;
    case FieldKind::Flag:
      v.number = c.checked() ? 1 : 0;
      break;
    case FieldKind::Choice:
      v.number = c.itemIndex();
      break;
    case FieldKind::TempLimit:
    case FieldKind::TempCorrection:
      // tempByte hands out a writable reference and so is not const; here the byte is read and
      // nothing in the view changes.
      v.number = const_cast<ConfigView*>(this)->tempByte(field);
      break;
  }
  field.set(config, v);
}

// The operator list comes after the loop because it follows the text the loop has just put into
// Edit_operator.
void ConfigView::Show(const Configuration& config) {
  for (const FieldMeta& field : ConfigFields()) ShowField(field, config);
  SelectOperatorFor(Edit_operator.text());
}

// One unusable field throws out of the loop, so a caller gets a complete configuration or none.
Configuration ConfigView::Take() const {
  Configuration config;
  for (const FieldMeta& field : ConfigFields()) TakeField(field, config);
  return config;
}

// ---- The options byte and the notification matrix on the controls ------------

std::uint8_t ConfigView::EncodeOutputModes() const {
  // Fields outside byte 0 are never read from their controls, so an unfinished number in a limit
  // or time cannot throw here. They keep their defaults, and the encoded bytes after the first are
  // dropped.
  Configuration config;
  for (const FieldMeta* field : FieldsOfParameter(kOptionsCode))
    if (field->device.byte == 0) TakeField(*field, config);
  return EncodeParameter(config, *FindParameter(kOptionsCode))[0];
}

void ConfigView::DecodeOutputModes(std::uint8_t modes) {
  Configuration config;
  // The record has its full length because DecodeParameter refuses a shorter one. Its zero bytes
  // after the first reach no control: the loop shows byte 0's fields alone.
  Bytes record(kOptionsSize, 0);
  record[0] = modes;
  DecodeParameter(config, *FindParameter(kOptionsCode), record);
  for (const FieldMeta* field : FieldsOfParameter(kOptionsCode))
    if (field->device.byte == 0) ShowField(*field, config);
}

Bytes ConfigView::EncodeNotifyMatrix() const {
  const ConfigParameter& entry = *FindParameter(kMatrixCode);
  return EncodeParameter(TakeParameter(entry), entry);
}

void ConfigView::DecodeNotifyMatrix(const Bytes& value) {
  Configuration config;
  // A value shorter than the matrix leaves the boxes as they are.
  if (!DecodeParameter(config, *FindParameter(kMatrixCode), value)) return;
  for (const FieldMeta* field : FieldsOfParameter(kMatrixCode)) ShowField(*field, config);
}

void ConfigView::ClearNotifyMatrixMarks() {
  for (const FieldMeta* field : FieldsOfParameter(kMatrixCode)) SetState(*field, FieldState::Confirmed);
}

// ---- Read replies, write values, confirmations ------------------------------

Configuration ConfigView::TakeParameter(const ConfigParameter& entry) const {
  // Fields of other parameters keep their defaults here, so the result serves for encoding this
  // one parameter and not as the window's configuration.
  Configuration config;
  for (const FieldMeta* field : FieldsOfParameter(entry.readCode)) TakeField(*field, config);
  return config;
}

// Decodes into a fresh configuration first, so that a short record changes no control's value. An
// unknown code is ignored.
void ConfigView::ApplyParameterReply(std::uint8_t code, const Bytes& data) {
  const ConfigParameter* entry = FindParameter(code);
  if (!entry) return;
  Configuration config;
  if (!DecodeParameter(config, *entry, data)) return ShowNotFromDevice(*entry);
  for (const FieldMeta* field : FieldsOfParameter(code)) ShowField(*field, config);
  if (code == kSmsCentreCode) {
    // Only the number followed by exactly one zero byte names an operator.
    Combo_operator.setItemIndex(kOtherOperator);
    for (int i = 0; i < kOtherOperator; ++i) {
      // For item 0 the reply must be the 12 characters of +48501200777 and a zero, 13 bytes; any
      // other length leaves kOtherOperator chosen.
      Bytes expected = toBytes(OperatorSmsCentres[static_cast<std::size_t>(i)].number);
      expected.push_back(0);
      if (data == expected) Combo_operator.setItemIndex(i);
    }
  }
  // Confirmed comes last, since filling the controls runs their own change rules, marks included.
  SetConfirmed(*entry);
}

void ConfigView::ShowNotFromDevice(const ConfigParameter& entry) {
  // Nothing marks the values as the device's; a change not in the device stays marked.
  for (const FieldMeta* field : FieldsOfParameter(entry.readCode))
    if (const FieldState now = State(*field); now == FieldState::Start || now == FieldState::Confirmed)
      SetState(*field, FieldState::Start);
}

Bytes ConfigView::ParameterValue(const ConfigParameter& entry) const {
  return EncodeParameter(TakeParameter(entry), entry);
}

void ConfigView::SetConfirmed(const ConfigParameter& entry) {
  for (const FieldMeta* field : FieldsOfParameter(entry.readCode)) SetState(*field, FieldState::Confirmed);
  // Written and answered: the device holds the thresholds as typed now.
  if (entry.readCode == kTempSettingsCode) HoldTempLimits(false);
}

// Records the thresholds as they stand in the view at this moment, with their source. The
// listener, if one is set, is told after the new pair is stored.
void ConfigView::HoldTempLimits(bool fromFile) {
  HeldTempLimits = HeldLimits{TempMin, TempMax, fromFile};
  if (OnHeldTempLimits) OnHeldTempLimits();
}

}  // namespace kx5
