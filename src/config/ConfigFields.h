#pragma once
// One table of the configuration's fields, a row per field: its key (files of
// kx5ctl, JSON), its label as the window shows it ("Telefon 3", "OUT2 Temp.
// steruje", "SMS: telefon 2, IN4"), its kind, where it travels in the device's
// parameters and in the ".ncf" file, the control that shows it, the keyboard's
// limits, the limits applied on leaving it, its start value, tip, confirmed
// colour and write wait. The parameter catalogue, the file's field kinds, the
// codecs (ConfigCodec.h), the comparison, the window's controls and rules,
// kx5ctl and the report are all made from it or walk it; a new field is its row
// here (its grid cell in the window included) and its member of Configuration.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/Configuration.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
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

// What the keyboard may type into a field (Enter and Backspace always pass).
enum class KeyFilter : std::uint8_t { Any, Digits, PhoneNumber, NoSpace };
// What the user does that marks a field's value as changed: a change of its
// text or item, the focus reaching a check box, a click on it.
enum class MarkOn : std::uint8_t { Change, Enter, Click };

// Where a field's value lives in a Configuration: a reference by kind, with the
// field's index into the member's array. Made from member pointers (ConfigFields.cpp).
struct FieldSlot {
  Bytes& (*text)(Configuration&, int) = nullptr;
  std::uint8_t& (*byte)(Configuration&, int) = nullptr;
  bool& (*flag)(Configuration&, int) = nullptr;
  std::optional<std::uint8_t>& (*choice)(Configuration&, int) = nullptr;
  int index = 0;
};

// Where the window's grid holds a field's control (row, column, the columns it
// spans) in the area it sits in (its parent, else its group's box), and its label
// control's cell: by default the column just left of it on its row.
struct FieldCell {
  int row = -1, col = 0, colSpan = 1;
  int labelRow = -1, labelCol = -1, labelColSpan = 1;
  std::string namedBy = {};  // what names it when no label of its own does ("BoxAutoTest")
  bool placed() const { return row >= 0; }
  int labelAtRow() const { return labelRow >= 0 ? labelRow : row; }
  int labelAtCol() const { return labelCol >= 0 ? labelCol : col - 1; }
};

struct FieldMeta {
  std::string key;    // "Phone3", "OptionsRecord.Out2TempControl", "NotifyMatrix.SmsIN4.Phone2"
  std::string label;  // "Telefon 3", "OUT2 Temp. steruje", "SMS: telefon 2, IN4"
  FieldKind kind;
  FieldGroup group;
  DevicePlace device;
  FilePlace file;
  std::string control;  // the control that shows it
  // The label control beside it that names it or its grid row ("LabelTel3",
  // "LabelIN2"; empty when it has none of its own), and the group box or tab
  // it sits in when that is not its group's box ("GroupOut2", "TabSMS").
  std::string labelControl = {}, parent = {};
  std::string labelCaption = {};  // what that label says when it is not the row or the label ("Limit SMS:")
  std::string hint = {};          // its control's tip
  int maxLength = 0;              // characters from the keyboard (texts and numbers); 0: no limit
  KeyFilter keys = KeyFilter::Any;
  // Limits, applied as the user leaves the field. A number left empty becomes
  // `min`; with `max` above 0 one below `min` becomes `min` and one above `max`
  // becomes `max`. A text left shorter than `min` characters goes back to its start.
  int min = 0, max = 0;
  FieldValue start = {};               // the value before any read or file
  std::string_view startSetting = {};  // the setting that gives the start text instead, if any
  bool readOnly = false;               // stepped by its spin buttons, never typed
  MarkOn markOn = MarkOn::Change;
  Color confirmed = clWindow;               // its control's colour while the value is as in the device
  std::uint16_t writeWait = kShortTimeout;  // ticks of one write attempt of its parameter
  // Where the window shows it in a grid (the rows of "Wejścia", the matrices, the
  // output groups): the grid's name in its group ("SMS"; empty for the group's
  // only grid), the caption over the row captions ("Telefon"), its row and its
  // column. An empty row: a field shown on its own, under its label.
  std::string grid = {}, corner = {}, row = {}, column = {};
  FieldCell cell = {};
  FieldSlot slot = {};

  // What the label beside it says: its own caption, else its grid row's, else the field's label.
  const std::string& labelText() const {
    return !labelCaption.empty() ? labelCaption : !row.empty() ? row : label;
  }

  // Its control's colour before any read: a check box's is the button face.
  Color startColor() const { return kind == FieldKind::Flag ? clBtnFace : confirmed; }

  FieldValue get(const Configuration& config) const;
  void set(Configuration& config, const FieldValue& value) const;
  // The value for people: a text decoded, "zaznaczone", "T MIN", "+8", "-0,25".
  std::string show(const FieldValue& value) const;
  std::string show(const Configuration& config) const { return show(get(config)); }
};

// What is known of a field's value in the window: nothing yet (its start value,
// or a record that came back short), that the device holds it (read, or written
// and answered), that it changed since (the user, a file), or that a verify found
// the device holding another value. Kept beside the value; the control's colour
// is made from it by FieldColor alone.
enum class FieldState : std::uint8_t { Start, Confirmed, Changed, Differs };
Color FieldColor(const FieldMeta& field, FieldState state);

// Every field, the window's groups in order, each group in its reading order.
const std::vector<FieldMeta>& ConfigFields();
// The field of a key, or nullptr.
const FieldMeta* FindField(std::string_view key);
// The field a control shows, or nullptr.
const FieldMeta* FieldOfControl(std::string_view control);
// The fields one parameter carries, in table order.
std::vector<const FieldMeta*> FieldsOfParameter(std::uint8_t readCode);

// How the ".ncf" file stores each of its fields after the tag, in file order: the
// login password, then what the configuration's fields place there.
const std::vector<FileFieldKind>& ConfigFileFields();
inline const std::vector<FileFieldKind>& kConfigFileFields = ConfigFileFields();
inline const std::size_t kConfigFileFieldCount = kConfigFileFields.size();
// The file's layout for the configuration's fields (configfile/ConfigFile.h).
inline Bytes BuildConfigFile(const std::vector<Bytes>& values) {
  return BuildConfigFile(values, kConfigFileFields);
}
inline std::optional<std::vector<Bytes>> ParseConfigFile(const std::uint8_t* image, std::size_t size) {
  return ParseConfigFile(image, size, kConfigFileFields);
}

// The items of a "Temp. steruje" list.
inline constexpr std::string_view kTempControlItems[] = {"Brak", "T MIN", "T MAX", "T ALR"};
// The parts of the matrices' control names by row ("BoxIN1T1", "LabelTabSMST2").
inline constexpr std::string_view kMatrixRowParts[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "T1", "T2", "T3"};
// The captions of the matrix rows, as both pages show them.
inline constexpr std::string_view kMatrixRowLabels[] = {"IN1", "IN2", "IN3", "IN4", "IN5", "T1", "BT", "ZS"};

}  // namespace kx5
