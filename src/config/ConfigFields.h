#pragma once
// One table of the configuration's fields: per field its key (files of kx5ctl,
// JSON), its label as the window shows it ("Telefon 3", "OUT2 Temp. steruje",
// "SMS: telefon 2, IN4"), its kind and limit, where it travels in the device's
// parameters and in the ".ncf" file, and the control that shows it. The codecs
// (ConfigCodec.h), the comparison, the window's binding, kx5ctl and the report
// all walk this table; a new field is one row here and its control.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/Configuration.h"
#include "platform/Bytes.h"
#include "platform/Color.h"

namespace kx5 {

enum class FieldKind : std::uint8_t {
  Text,            // bytes in Windows-1250; `maxLength` characters from the keyboard
  Number,          // a byte, shown as its decimal number
  Flag,            // a check box
  Choice,          // a "Temp. steruje" list: an item, or none (255 in records and files)
  TempLimit,       // whole degrees + 128, shown "+8"
  TempCorrection,  // sign and quarter degrees, shown "-0,25"
};

// The window's five configuration groups, in the order they are shown.
enum class FieldGroup : std::uint8_t { Phones, Inputs, Notify, Outputs, Temperature };
std::string_view GroupCaption(FieldGroup group);

// Where a field travels: the parameter (its read code) and, in a record, the
// byte and the bits; in the file, the field (after the tag, the password being
// field 0) and, in a flag byte or the matrix, the byte and the bit.
struct DevicePlace {
  std::uint8_t readCode;
  std::uint8_t byte = 0;
  std::uint8_t mask = 0xFF;
};
struct FilePlace {
  std::uint8_t field;
  std::uint8_t byte = 0;
  std::uint8_t mask = 0xFF;
};

// A field's value, whatever its kind: the bytes of a text, or a number (a flag
// as 0 or 1, a choice as its item or -1 for none).
struct FieldValue {
  Bytes text;
  int number = 0;
  friend bool operator==(const FieldValue&, const FieldValue&) = default;
};

struct FieldMeta {
  std::string key;    // "Phone3", "OptionsRecord.Out2TempControl", "NotifyMatrix.SmsIN4.Phone2"
  std::string label;  // "Telefon 3", "OUT2 Temp. steruje", "SMS: telefon 2, IN4"
  FieldKind kind;
  FieldGroup group;
  int maxLength;  // texts only
  DevicePlace device;
  FilePlace file;
  std::string control;  // the control that shows it
  Color confirmed;      // its control's colour while the value is as in the device
  // Where the window shows it in a grid (the rows of "Wejścia", the matrices, the
  // output groups): the grid's name in its group ("SMS"; empty for the group's
  // only grid), the caption over the row captions ("Telefon"), its row and its
  // column. An empty row: a field shown on its own, under its label.
  std::string grid = {}, corner = {}, row = {}, column = {};

  // Its control's colour before any read: a check box's is the button face.
  Color startColor() const { return kind == FieldKind::Flag ? clBtnFace : confirmed; }

  FieldValue get(const Configuration& config) const;
  void set(Configuration& config, const FieldValue& value) const;
  // The value for people: a text decoded, "zaznaczone", "T MIN", "+8", "-0,25".
  std::string show(const FieldValue& value) const;
  std::string show(const Configuration& config) const { return show(get(config)); }

  // How the value is reached in a Configuration: one of these, by kind, with `index`.
  Bytes& (*text)(Configuration&, int) = nullptr;
  std::uint8_t& (*byte)(Configuration&, int) = nullptr;
  bool& (*flag)(Configuration&, int) = nullptr;
  std::optional<std::uint8_t>& (*choice)(Configuration&, int) = nullptr;
  int index = 0;
};

// Every field, the window's groups in order, each group in its reading order.
const std::vector<FieldMeta>& ConfigFields();
// The field of a key, or nullptr.
const FieldMeta* FindField(std::string_view key);
// The field a control shows, or nullptr.
const FieldMeta* FieldOfControl(std::string_view control);
// The fields one parameter carries, in table order.
std::vector<const FieldMeta*> FieldsOfParameter(std::uint8_t readCode);

// The items of a "Temp. steruje" list.
inline constexpr std::string_view kTempControlItems[] = {"Brak", "T MIN", "T MAX", "T ALR"};
// The captions of the matrix rows, as both pages show them.
// The parts of the matrices' control names by row ("BoxIN1T1", "LabelTabSMST2").
inline constexpr std::string_view kMatrixRowParts[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "T1", "T2", "T3"};
inline constexpr std::string_view kMatrixRowLabels[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "T1", "BT", "ZS"};

}  // namespace kx5
