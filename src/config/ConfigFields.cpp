/*
 * Holds the one table that ties each configuration field to its place in the device, its place in
 * the file, its control and its member of Configuration. Rows() builds it on first use; lookups,
 * file layout and start values are then read from it. Access to a value goes through the row's
 * slot, a function and an index, and the row's kind decides which slot function is called and how
 * the value is converted. Keys, control names and codes are matched exactly elsewhere, so changing
 * one here changes what those lookups find.
 */
#include "config/ConfigFields.h"

#include <stdexcept>

#include "config/ConfigCatalogue.h"
#include "config/TempFormat.h"
#include "platform/Cp1250.h"
#include "platform/Settings.h"

namespace kx5 {

namespace {

using FK = FieldKind;
using FG = FieldGroup;
using KF = KeyFilter;

constexpr std::uint8_t kOptions = kOptionsCode, kMatrix = kMatrixCode, kTemp = kTempSettingsCode;
// Places in the file, unlike the read codes above: the matrix has one field, and the single flags
// share two others bit by bit.
constexpr std::uint8_t kFileMatrix = 25, kFileFlags1 = 33, kFileFlags2 = 34;
// The leading space joins the words to a caption, as in "IN1 Wejście Załączone"; the column
// heading skips it with kInputOn + 1.
constexpr const char* kInputOn = " Wejście Załączone";
constexpr const char* kInputOff = " Wejście Wyłączone";
constexpr int kPhoneLength = 13, kEventTextLength = 30, kCommandLength = 4, kSmsLength = 15;

std::string N(int n) { return std::to_string(n); }
// The rows are filled with braces, where an int computed at run time would be a narrowing error
// without this cast.
std::uint8_t U8(int n) { return static_cast<std::uint8_t>(n); }
// A FieldValue carries bytes for texts and a number for the other kinds; these two helpers fill
// one half and leave the other empty or zero.
FieldValue Text(std::string_view text) { return {toBytes(text), 0}; }
FieldValue Number(int n) { return {{}, n}; }

// The slots, made from member pointers: a member, an element of a member array,
// a member of such an element, a member of a member.
template <auto M>
decltype(auto) Member(Configuration& c, int) {
  // With decltype(auto) the return type is a reference to the member itself, so one function
  // serves both get and set, and its type picks the Slot overload. The index is unused but keeps
  // the signature the same for all slots.
  return (c.*M);
}
template <auto A>
decltype(auto) Element(Configuration& c, int i) {
  // The index is not checked; the loops in Rows() keep it below the array's size.
  return ((c.*A)[static_cast<std::size_t>(i)]);
}
template <auto A, auto M>
decltype(auto) ElementMember(Configuration& c, int i) {
  return ((c.*A)[static_cast<std::size_t>(i)].*M);
}
template <auto S, auto M>
decltype(auto) MemberMember(Configuration& c, int) {
  return ((c.*S).*M);
}
// The matrix by its field's index: (row * 2 + page) * 8 + phone - 1.
bool& Notified(Configuration& c, int n) {
  // Takes the index apart again: 42 is row 42 / 16 = 2, page 42 / 8 % 2 = 1 (voice) and telephone
  // index 42 % 8 = 2, the third telephone.
  return c.notify[static_cast<std::size_t>(n / 16)][static_cast<std::size_t>(n / 8 % 2)]
                 [static_cast<std::size_t>(n % 8)];
}

// The overload follows from the accessor's return type and fills the matching slot member. A row's
// kind must agree with it, because get and set choose the member by kind alone: Text uses text,
// Flag uses flag, Choice uses choice, the rest use byte.
FieldSlot Slot(Bytes& (*at)(Configuration&, int), int index = 0) { return {.text = at, .index = index}; }
FieldSlot Slot(std::uint8_t& (*at)(Configuration&, int), int index = 0) {
  return {.byte = at, .index = index};
}
FieldSlot Slot(bool& (*at)(Configuration&, int), int index = 0) { return {.flag = at, .index = index}; }
FieldSlot Slot(std::optional<std::uint8_t>& (*at)(Configuration&, int), int index = 0) {
  return {.choice = at, .index = index};
}

// The rows: groups in window order, each in its reading order.
std::vector<FieldMeta> Rows() {
  // The order of the rows is the order in which configurations are shown, taken and compared, and
  // a text parameter's first row supplies its catalogue entry. Telephones 1 to 4 get read codes 8,
  // 10, 12 and 14 with file fields 3 to 6; telephones 5 to 8 get 72, 74, 76 and 78 with 48 to 51.
  std::vector<FieldMeta> rows;
  // Designated initialisers have to follow the order in which FieldMeta declares its members; a
  // member that is left out keeps its default.
  const auto row = [&rows](FieldMeta m) { rows.push_back(std::move(m)); };

  // "Numery telefonów": telephones 1 to 4 then 5 to 8 travel apart, in the device and in the file.
  for (int i = 0; i < Configuration::kPhones; ++i)
    row({.key = "Phone" + N(i + 1),
         .label = "Telefon " + N(i + 1),
         .kind = FK::Text,
         .group = FG::Phones,
         .device = {U8(i < 4 ? 8 + 2 * i : 72 + 2 * (i - 4))},
         .file = {U8(i < 4 ? 3 + i : 48 + (i - 4))},
         .control = "Edit_Tel" + N(i + 1),
         .labelControl = "LabelTel" + N(i + 1),
         .maxLength = kPhoneLength,
         .keys = KF::PhoneNumber,
         .confirmed = clConfirmedNumber,
         .cell = {.row = i, .col = 1, .colSpan = 2},
         .slot = Slot(&Element<&Configuration::phones>, i)});
  // The start value is the number of the first operator item, so a fresh configuration names that
  // operator.
  row({.key = "SmsCentre",
       .label = "Centrum SMS",
       .kind = FK::Text,
       .group = FG::Phones,
       .device = {kSmsCentreCode},
       .file = {2},
       .control = "Edit_operator",
       .labelControl = "LabelCentrum",
       .maxLength = kPhoneLength,
       .keys = KF::PhoneNumber,
       .start = Text(OperatorSmsCentres[0].number),
       .confirmed = clConfirmedNumber,
       .cell = {.row = 9, .col = 1, .colSpan = 2},
       .slot = Slot(&Member<&Configuration::smsCentre>)});
  // Instead of a fixed start text this row names a setting; StartConfiguration fills such a row
  // with the PIN its caller passes.
  row({.key = "SimPin",
       .label = "PIN karty SIM (4 cyfry)",
       .kind = FK::Text,
       .group = FG::Phones,
       .device = {4},
       .file = {1},
       .control = "Edit_pin",
       .labelControl = "LabelPin",
       .hint = "PIN karty SIM (4 cyfry)",
       .maxLength = 4,
       .keys = KF::Digits,
       .min = 4,
       .startSetting = setting::kSimPin,
       .confirmed = clConfirmedNumber,
       .cell = {.row = 10, .col = 2, .labelCol = 0, .labelColSpan = 2},
       .slot = Slot(&Member<&Configuration::simPin>)});
  row({.key = "StatusQueryText",
       .label = "Pytanie o stan",
       .kind = FK::Text,
       .group = FG::Phones,
       .device = {80},
       .file = {52},
       .control = "JakiStan",
       .labelControl = "LabelJakiStan",
       .labelCaption = "Pytanie o stan:",
       .maxLength = kCommandLength,
       .start = Text("?"),
       .confirmed = clConfirmedNumber,
       .cell = {.row = 11, .col = 1, .colSpan = 2},
       .slot = Slot(&Member<&Configuration::statusQuery>)});
  // The daily limits take two digits from the keyboard.
  row({.key = "OptionsRecord.SmsLimit",
       .label = "Limit SMS",
       .kind = FK::Number,
       .group = FG::Phones,
       .device = {kOptions, 1},
       .file = {30},
       .control = "Edit_LimitSMS",
       .labelControl = "LabelLimitSMS",
       .labelCaption = "Limit SMS:",
       .hint = "Dobowy limit SMS",
       .maxLength = 2,
       .keys = KF::Digits,
       .confirmed = clConfirmedNumber,
       .cell = {.row = 12, .col = 2, .labelCol = 0},
       .slot = Slot(&Member<&Configuration::smsLimit>)});
  // A device place with a code and a byte but no bit is a whole byte of the record: the voice
  // limit is byte 2, right after the SMS limit's byte 1.
  row({.key = "OptionsRecord.VoiceLimit",
       .label = "Limit Voice",
       .kind = FK::Number,
       .group = FG::Phones,
       .device = {kOptions, 2},
       .file = {31},
       .control = "Edit_LimitVoice",
       .labelControl = "LabelLimitVoice",
       .labelCaption = "Limit Voice:",
       .hint = "Dobowy limit połączeń głosowych",
       .maxLength = 2,
       .keys = KF::Digits,
       .confirmed = clConfirmedNumber,
       .cell = {.row = 13, .col = 2, .labelCol = 0},
       .slot = Slot(&Member<&Configuration::voiceLimit>)});

  // "Wejścia": IN1 to IN5, then "Bateria" and "Zasilanie"; a row's label sits beside its first field.
  const auto events = [&row](int gridRow, std::string onKey, std::string offKey, std::string caption,
                             std::uint8_t onCode, std::uint8_t offCode, std::uint8_t onFile,
                             std::uint8_t offFile, std::string onControl, std::string offControl,
                             std::string label, FieldSlot on, FieldSlot off) {
    // The caption and the label words are copied, not moved, because the second row needs the
    // caption again. Key and control names are used once and can be moved.
    row({.key = std::move(onKey),
         .label = caption + kInputOn,
         .kind = FK::Text,
         .group = FG::Inputs,
         .device = {onCode},
         .file = {onFile},
         .control = std::move(onControl),
         .labelControl = std::move(label),
         .maxLength = kEventTextLength,
         .confirmed = clConfirmedOn,
         .writeWait = kTextWriteTimeout,
         .row = caption,
         .column = kInputOn + 1,
         .cell = {.row = gridRow, .col = 1},
         .slot = on});
    // No labelControl here: the label beside the first field names the whole line.
    row({.key = std::move(offKey),
         .label = caption + kInputOff,
         .kind = FK::Text,
         .group = FG::Inputs,
         .device = {offCode},
         .file = {offFile},
         .control = std::move(offControl),
         .maxLength = kEventTextLength,
         .confirmed = clConfirmedOff,
         .writeWait = kTextWriteTimeout,
         .row = caption,
         .column = kInputOff + 1,
         .cell = {.row = gridRow, .col = 2},
         .slot = off});
  };
  // Both runs of codes go up by two per input, and the "off" texts come first in device and file.
  // IN1 has 26 and 16 with file fields 12 and 7; IN5 has 34 and 24 with 16 and 11.
  for (int i = 0; i < Configuration::kInputs; ++i) {
    const std::string in = "IN" + N(i + 1);
    events(i + 1, "In" + N(i + 1) + "OnText", "In" + N(i + 1) + "OffText", in, U8(26 + 2 * i), U8(16 + 2 * i),
           U8(12 + i), U8(7 + i), "Edit_" + in + "A", "Edit_" + in + "N", "Label" + in,
           Slot(&ElementMember<&Configuration::inputs, &EventTexts::on>, i),
           Slot(&ElementMember<&Configuration::inputs, &EventTexts::off>, i));
  }
  // Battery and supply reuse the inputs' pair of texts: `on` holds the alarm text and `off` the
  // normal one. Their labels therefore carry the same "Wejście" words as those of the inputs.
  events(Configuration::kInputs + 1, "BatteryAlarmText", "BatteryNormalText", "Bateria", 56, 58, 41, 42,
         "Edit_ACa", "Edit_ACn", "LabelBateria",
         Slot(&MemberMember<&Configuration::battery, &EventTexts::on>),
         Slot(&MemberMember<&Configuration::battery, &EventTexts::off>));
  // Continues the battery's codes and file fields: 60 and 62 follow 56 and 58, and 43 and 44
  // follow 41 and 42.
  events(Configuration::kInputs + 2, "SupplyAlarmText", "SupplyNormalText", "Zasilanie", 60, 62, 43, 44,
         "Edit_DCa", "Edit_DCn", "LabelZasilanie",
         Slot(&MemberMember<&Configuration::supply, &EventTexts::on>),
         Slot(&MemberMember<&Configuration::supply, &EventTexts::off>));

  // "Opcje wejść": the SMS page, then the voice page, a row per event source, a column per telephone.
  for (int page = 0; page < Configuration::kPages; ++page)
    for (int source = 0; source < Configuration::kMatrixRows; ++source)
      for (int phone = 1; phone <= Configuration::kPhones; ++phone) {
        // The page's name serves three purposes: the start of the label, the grid the box belongs
        // to and, by way of `page`, the choice of the tab.
        const std::string medium = page == 0 ? "SMS" : "Voice";
        const std::string name(kMatrixRowLabels[source]);
        // SMS and voice bytes alternate: source 0 has bytes 0 and 1, source 2 has bytes 4 and 5.
        // The same byte and bit hold in the device's record and in the file's matrix.
        const auto byte = U8(2 * source + page);
        // Telephone 1 is the highest bit, 0x80; telephone 3 is 0x20 and telephone 8 is 0x01.
        const auto bit = U8(0x80 >> (phone - 1));
        // The slot's index counts the same way as byte and bit: source 2, voice, telephone 3 is
        // byte 5, bit 0x20 and index (2 * 2 + 1) * 8 + 2 = 42, which Notified takes apart. A
        // change to one of the three formulas has to be made in all of them.
        row({.key = "NotifyMatrix." + std::string(page == 0 ? "Sms" : "Voice") + name + ".Phone" + N(phone),
             .label = medium + ": telefon " + N(phone) + ", " + name,
             .kind = FK::Flag,
             .group = FG::Notify,
             .device = {kMatrix, byte, bit},
             .file = {kFileMatrix, byte, bit},
             .control = "Box" + std::string(kMatrixRowParts[source]) + (page == 0 ? "T" : "S") + N(phone),
             .parent = page == 0 ? "TabSMS" : "TabVoice",
             // Every box, the supply row's voice boxes included, shows a change of state.
             .markOn = MarkOn::Click,
             .grid = medium,
             .corner = "Telefon",
             .row = N(phone),
             .column = name,
             .cell = {.row = phone, .col = source + 1},
             .slot = Slot(&Notified, (source * 2 + page) * 8 + phone - 1)});
      }
  // Device and file keep this flag under different bits: 0x02 of options byte 7, but 0x01 of the
  // second flags field, which it shares with output 4.
  row({.key = "OptionsRecord.AutoTest",
       .label = "Automatyczny SMS na telefon nr.1",
       .kind = FK::Flag,
       .group = FG::Notify,
       .device = {kOptions, 7, 0x02},
       .file = {kFileFlags2, 0, 0x01},
       .control = "BoxAutoTest",
       .markOn = MarkOn::Enter,
       .cell = {.row = 0, .col = 0, .colSpan = 4},
       .slot = Slot(&Member<&Configuration::autoTest>)});
  // The text is a parameter of its own with read code 54, while its flag and its hours travel in
  // the options record.
  row({.key = "AutoTestText",
       .label = "Automatyczny SMS na telefon nr.1, treść",
       .kind = FK::Text,
       .group = FG::Notify,
       .device = {54},
       .file = {40},
       .control = "EditAutotest",
       .maxLength = kSmsLength,
       .cell = {.row = 1, .col = 0, .namedBy = "BoxAutoTest"},
       .slot = Slot(&Member<&Configuration::autoTestText>)});
  // Times and hours: up to the byte's 255, and at least 1.
  row({.key = "OptionsRecord.AutoTestHours",
       .label = "Automatyczny SMS co ile godzin",
       .kind = FK::Number,
       .group = FG::Notify,
       .device = {kOptions, 8},
       .file = {32},
       .control = "IleTest",
       .maxLength = 3,
       .keys = KF::Digits,
       .min = 1,
       .max = 255,
       .start = Number(24),
       .cell = {.row = 1, .col = 1},
       .slot = Slot(&Member<&Configuration::autoTestHours>)});

  // "Opcje wyjść": OUT1 to OUT4; their texts travel apart (output 1 last in the device).
  static constexpr std::uint8_t kOnCodes[] = {82, 36, 40, 44}, kOffCodes[] = {84, 38, 42, 46};
  // The spelling of these names varies from output to output, so they are listed and not composed
  // from the number. Controls are looked up by the exact name.
  static constexpr const char* kOnControls[] = {"Edit_Out1zal", "Edit_Out2zal", "Edit_OUT3Zal",
                                                "Edit_OUT4Zal"};
  static constexpr const char* kOffControls[] = {"Edit_Out1wyl", "Edit_Out2wyl", "Edit_Out3Wyl",
                                                 "Edit_Out4Wyl"};
  // The file packs the output boxes in two bytes of its own: outputs 1 to 3, then output 4.
  static constexpr FilePlace kFileNc[] = {
      {kFileFlags1, 0, 0x40}, {kFileFlags1, 0, 0x20}, {kFileFlags1, 0, 0x10}, {kFileFlags2, 0, 0x04}};
  // Together with the table above, the first flags field has bits 0x40 to 0x02 in use, leaving
  // 0x01 to the confirmation flag. The second holds 0x04 and 0x02 for output 4 and 0x01 for the
  // automatic test.
  static constexpr FilePlace kFileMono[] = {
      {kFileFlags1, 0, 0x08}, {kFileFlags1, 0, 0x04}, {kFileFlags1, 0, 0x02}, {kFileFlags2, 0, 0x02}};
  for (int i = 0; i < Configuration::kOutputs; ++i) {
    // `out` is for people, `key` starts the field keys and most control names, and `group` names
    // the parent control that each row of this output shares.
    const std::string out = "OUT" + N(i + 1), key = "Out" + N(i + 1), n = N(i + 1), group = "GroupOut" + n;
    const auto u = static_cast<std::size_t>(i);
    // Output 1 uses codes 82 and 84 and the others 36 to 46, but the file keeps all four in
    // sequence: fields 17 to 20 for "on" and 21 to 24 for "off".
    row({.key = key + "OnText",
         .label = out + " Zał.",
         .kind = FK::Text,
         .group = FG::Outputs,
         .device = {kOnCodes[u]},
         .file = {U8(17 + i)},
         .control = kOnControls[u],
         .labelControl = "LabelOutZal" + n,
         .parent = group,
         .maxLength = kCommandLength,
         .keys = KF::NoSpace,
         .confirmed = clConfirmedOn,
         .row = "Zał.",
         .column = out,
         .cell = {.row = 0, .col = 1},
         .slot = Slot(&ElementMember<&Configuration::outputs, &OutputSettings::onText>, i)});
    row({.key = key + "OffText",
         .label = out + " Wył.",
         .kind = FK::Text,
         .group = FG::Outputs,
         .device = {kOffCodes[u]},
         .file = {U8(21 + i)},
         .control = kOffControls[u],
         .labelControl = "LabelOutWyl" + n,
         .parent = group,
         .maxLength = kCommandLength,
         .keys = KF::NoSpace,
         .confirmed = clConfirmedOff,
         .row = "Wył.",
         .column = out,
         .cell = {.row = 1, .col = 1},
         .slot = Slot(&ElementMember<&Configuration::outputs, &OutputSettings::offText>, i)});
    // In the device the four NC flags fill the upper half of options byte 0, from 0x80 for output
    // 1 to 0x10 for output 4. The file's bit is another one: output 2 is 0x40 in the device and
    // 0x20 in the file.
    row({.key = "OptionsRecord." + key + "NC",
         .label = out + " NC",
         .kind = FK::Flag,
         .group = FG::Outputs,
         .device = {kOptions, 0, U8(0x80 >> i)},
         .file = kFileNc[u],
         .control = "Box" + key + "NC",
         .parent = group,
         .hint = "NC - zaznaczone",
         .markOn = MarkOn::Enter,
         .row = "NC",
         .column = out,
         .cell = {.row = 2, .col = 0},
         .slot = Slot(&ElementMember<&Configuration::outputs, &OutputSettings::normallyClosed>, i)});
    // The lower half of the same byte, 0x08 down to 0x01. With the NC flags these eight are the
    // fields that ConfigView's output modes encode and decode, so a further field in byte 0 would
    // join them.
    row({.key = "OptionsRecord." + key + "Mono",
         .label = out + " M/B",
         .kind = FK::Flag,
         .group = FG::Outputs,
         .device = {kOptions, 0, U8(0x08 >> i)},
         .file = kFileMono[u],
         .control = "Box" + key + "Mono",
         .parent = group,
         .hint = "Monostabilny - zaznaczony",
         .markOn = MarkOn::Enter,
         .row = "M/B",
         .column = out,
         .cell = {.row = 2, .col = 1},
         .slot = Slot(&ElementMember<&Configuration::outputs, &OutputSettings::monostable>, i)});
    // One whole byte per output: options bytes 3 to 6, file fields 26 to 29. The 255 is the
    // largest time such a byte can hold; a greater typed number would be reduced to its low 8
    // bits.
    row({.key = "OptionsRecord." + key + "Time",
         .label = out + " T [s]",
         .kind = FK::Number,
         .group = FG::Outputs,
         .device = {kOptions, U8(3 + i)},
         .file = {U8(26 + i)},
         .control = key + "Czas",
         .labelControl = "LabelCzas" + n,
         .parent = group,
         .maxLength = 3,
         .keys = KF::Digits,
         .min = 1,
         .max = 255,
         .start = Number(5),
         .row = "T [s]",
         .column = out,
         .cell = {.row = 3, .col = 1},
         .slot = Slot(&ElementMember<&Configuration::outputs, &OutputSettings::time>, i)});
    // Options bytes 9 to 12 hold the chosen item's index, and 12 is the last byte of the 13-byte
    // record. An output without a choice is an empty optional, not an index.
    row({.key = "OptionsRecord." + key + "TempControl",
         .label = out + " Temp. steruje",
         .kind = FK::Choice,
         .group = FG::Outputs,
         .device = {kOptions, U8(9 + i)},
         .file = {U8(35 + i)},
         .control = "ComboOut" + n,
         .labelControl = "LabelTemp" + n,
         .parent = group,
         .row = "Temp. steruje",
         .column = out,
         // The list is as wide as its group, under its label.
         .cell = {.row = 5, .col = 0, .colSpan = 2, .labelRow = 4, .labelCol = 0, .labelColSpan = 2},
         .slot = Slot(&ElementMember<&Configuration::outputs, &OutputSettings::tempControl>, i)});
  }
  // Shares options byte 7 with the automatic test, which has 0x02. In the file the two lie in
  // different fields.
  row({.key = "OptionsRecord.SendConfirmation",
       .label = "Wyślij potwierdzenie",
       .kind = FK::Flag,
       .group = FG::Outputs,
       .device = {kOptions, 7, 0x01},
       .file = {kFileFlags1, 0, 0x01},
       .control = "BoxPotw",
       .hint = "Czy wysłać SMS z potwierdzeniem wykonania operacji na wyjściach",
       .markOn = MarkOn::Enter,
       .cell = {.row = 1, .col = 0},
       .slot = Slot(&Member<&Configuration::sendConfirmation>)});
  row({.key = "ConfirmText",
       .label = "Treść SMSa potwierdzającego wykonania operacji na wyjściach",
       .kind = FK::Text,
       .group = FG::Outputs,
       .device = {52},
       .file = {39},
       .control = "EditPotw",
       .labelControl = "LabelPotw",
       .maxLength = kSmsLength,
       .start = Text("OK"),
       .cell = {.row = 1, .col = 1, .labelRow = 0, .labelCol = 0, .labelColSpan = 3},
       .slot = Slot(&Member<&Configuration::confirmText>)});

  // "Czujnik temperatury": three texts, then the values the spin buttons step.
  // The texts down its left half, the spin buttons' values down its right.
  const auto tempText = [&row](int gridRow, std::string key, std::string label, std::uint8_t code,
                               std::uint8_t file, std::string control, Color confirmed, FieldSlot slot) {
    // The label is used twice, so it is copied: "Wysoka" is also the end of the label control's
    // name, "LabelWysoka".
    row({.key = std::move(key),
         .label = label,
         .kind = FK::Text,
         .group = FG::Temperature,
         .device = {code},
         .file = {file},
         .control = std::move(control),
         .labelControl = "Label" + label,
         .maxLength = kEventTextLength,
         .confirmed = confirmed,
         .writeWait = kTextWriteTimeout,
         .cell = {.row = gridRow, .col = 1},
         .slot = slot});
  };
  tempText(0, "TempHighText", "Wysoka", 64, 45, "Edit_T1a", clConfirmedOn,
           Slot(&Member<&Configuration::tempHighText>));
  tempText(1, "TempNormalText", "Norma", 66, 46, "Edit_T1ok", clConfirmedOff,
           Slot(&Member<&Configuration::tempNormalText>));
  // The low text has a confirmed colour of its own; the high and normal texts use the inputs' "on"
  // and "off" colours.
  tempText(2, "TempLowText", "Niska", 68, 47, "Edit_T1n", clSkyBlue,
           Slot(&Member<&Configuration::tempLowText>));
  const auto stepped = [&row](int gridRow, std::string key, std::string label, FieldKind kind,
                              std::uint8_t byte, std::uint8_t file, std::string control,
                              std::string labelControl, int start, FieldSlot slot) {
    // The field is read-only for typing. For the limits and the correction ConfigView takes the
    // value from its own bytes, not from the displayed text.
    row({.key = std::move(key),
         .label = std::move(label),
         .kind = kind,
         .group = FG::Temperature,
         .device = {kTemp, byte},
         .file = {file},
         .control = std::move(control),
         .labelControl = std::move(labelControl),
         .start = Number(start),
         .readOnly = true,
         .cell = {.row = gridRow, .col = 4},
         .slot = slot});
  };
  // Thresholds +8 and +2 degrees, no correction, a record every 60 minutes.
  stepped(0, "TempSettings.TempMax", "MAX", FK::TempLimit, 1, 55, "Edit_T1Max", "LabelMax", 136,
          Slot(&Member<&Configuration::tempMax>));
  // The grid shows MAX above MIN, but the record has the minimum in byte 0 and the maximum in byte
  // 1. The start bytes 136 and 130 are the degrees plus 128.
  stepped(1, "TempSettings.TempMin", "MIN", FK::TempLimit, 0, 54, "Edit_T1Min", "LabelMin", 130,
          Slot(&Member<&Configuration::tempMin>));
  // Third in the record but first in the file: field 53 comes before the thresholds' 54 and 55.
  stepped(2, "TempSettings.TempCorrection", "Korekta", FK::TempCorrection, 2, 53, "Edit_T1Korekta",
          "LabelKorekta", 0, Slot(&Member<&Configuration::tempCorrection>));
  // A plain number, though it sits beside the temperature bytes: it is taken from the control's
  // text. Byte 3 is the last of the 4-byte record and field 56 the last of the file.
  stepped(3, "TempSettings.RecordPeriod", "Zapis", FK::Number, 3, 56, "TempZapisz", "LabelZapis", 60,
          Slot(&Member<&Configuration::recordPeriod>));
  return rows;
}

}  // namespace

// The switch has no default, so a compiler that checks enumerations can point to a group without a
// caption. A value outside the enumeration gives an empty text.
std::string_view GroupCaption(FieldGroup group) {
  switch (group) {
    case FG::Phones:
      return "Numery telefonów";
    case FG::Inputs:
      return "Wejścia";
    case FG::Notify:
      return "Opcje wejść";
    case FG::Outputs:
      return "Opcje wyjść";
    case FG::Temperature:
      return "Czujnik temperatury";
  }
  return {};
}

// Start and Confirmed use the row's own colours; the two states in which the device's value is not
// the one shown share red.
Color FieldColor(const FieldMeta& field, FieldState state) {
  switch (state) {
    case FieldState::Start:
      return field.startColor();
    case FieldState::Confirmed:
      return field.confirmed;
    case FieldState::Changed:
    case FieldState::Differs:
      // Not in the device: changed since, or the device was found holding another value.
      break;
  }
  return clRed;
}

// Gives a copy of the field's value, as bytes for a text and as a number otherwise. The kind picks
// the slot function, so a row whose kind and slot disagree would call one that was never set for
// it.
FieldValue FieldMeta::get(const Configuration& config) const {
  // The slots hand out references for both ways; reading changes nothing.
  auto& c = const_cast<Configuration&>(config);
  switch (kind) {
    case FK::Text:
      return {slot.text(c, slot.index), 0};
    case FK::Flag:
      return {{}, slot.flag(c, slot.index) ? 1 : 0};
    case FK::Choice: {
      // An empty choice becomes -1, the index that stands for no selected item; set turns it back
      // into an empty optional.
      const auto& item = slot.choice(c, slot.index);
      return {{}, item ? *item : -1};
    }
    case FK::Number:
    case FK::TempLimit:
    case FK::TempCorrection:
      return {{}, slot.byte(c, slot.index)};
  }
  return {};
}

// The counterpart of get: what get returns can be put back unchanged. Numbers out of range are
// accepted and brought into the member's range.
void FieldMeta::set(Configuration& config, const FieldValue& value) const {
  switch (kind) {
    case FK::Text:
      slot.text(config, slot.index) = value.text;
      return;
    case FK::Flag:
      slot.flag(config, slot.index) = value.number != 0;
      return;
    case FK::Choice:
      // An index outside the list, -1 included, is stored as no choice, so that a stored index
      // below kTempControlItems can be used on the item table.
      slot.choice(config, slot.index) =
          value.number >= 0 && value.number < Configuration::kTempControlItems
              ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(value.number))
              : std::nullopt;
      return;
    case FK::Number:
    case FK::TempLimit:
    case FK::TempCorrection:
      // Keeps the low 8 bits, the same reduction as NumberFieldByte makes: 300 becomes 44.
      slot.byte(config, slot.index) = static_cast<std::uint8_t>(value.number & 0xFF);
      return;
  }
}

// Gives the value as text for people, in the words of the comparison messages. An empty text stays
// empty here; ShownValue replaces it later.
std::string FieldMeta::show(const FieldValue& value) const {
  switch (kind) {
    case FK::Text:
      return DecodeCp1250(value.text);
    case FK::Flag:
      return value.number ? "zaznaczone" : "niezaznaczone";
    case FK::Choice:
      // The range is tested before the item table is indexed, because a FieldValue can carry -1 or
      // a number that never went through set.
      return value.number >= 0 && value.number < Configuration::kTempControlItems
                 ? std::string(kTempControlItems[value.number])
                 : "(nic nie wybrano)";
    case FK::Number:
      return std::to_string(value.number);
    case FK::TempLimit:
      return FormatTempLimit(static_cast<std::uint8_t>(value.number));
    case FK::TempCorrection:
      return FormatTempCorrection(static_cast<std::uint8_t>(value.number));
  }
  return {};
}

const std::vector<FieldMeta>& ConfigFields() {
  // Built once and const afterwards, so pointers to rows and views of their strings stay valid for
  // the rest of the program. Rows() must not call ConfigFields() or the catalogue, which is built
  // from this table.
  static const std::vector<FieldMeta> rows = Rows();
  return rows;
}

// Searches from the front and gives the first match, or null for an unknown key. Two rows with one
// key would hide the later one.
const FieldMeta* FindField(std::string_view key) {
  for (const FieldMeta& m : ConfigFields())
    if (m.key == key) return &m;
  return nullptr;
}

const FieldMeta* FieldOfControl(std::string_view control) {
  for (const FieldMeta& m : ConfigFields())
    if (m.control == control) return &m;
  return nullptr;
}

// Keeps the table's order, so the first entry is the row the catalogue reads a parameter's key and
// wait from. A code without fields gives an empty list, which the catalogue treats as an error
// while it is built.
std::vector<const FieldMeta*> FieldsOfParameter(std::uint8_t readCode) {
  std::vector<const FieldMeta*> out;
  for (const FieldMeta& m : ConfigFields())
    if (m.device.readCode == readCode) out.push_back(&m);
  return out;
}

const std::vector<FileFieldKind>& ConfigFileFields() {
  static const std::vector<FileFieldKind> kinds = [] {
    // Field 0, the login password, is no configuration field's.
    std::vector<FileFieldKind> out(1, FileFieldKind::Text);
    for (const FieldMeta& m : ConfigFields()) {
      // The rows do not come in file order, so the list grows as needed. The first row, telephone
      // 1, has field 3 and takes the size from 1 to 4; fields 1 and 2 are provisional until their
      // own rows arrive. Field 56 brings the final size to 57.
      if (m.file.field >= out.size()) out.resize(m.file.field + 1u, FileFieldKind::Text);
      // Taken after the resize, which may move the elements and would leave an earlier reference
      // dangling.
      FileFieldKind& kind = out[m.file.field];
      switch (m.kind) {
        case FK::Text:
          kind = FileFieldKind::Text;
          break;
        // Several flag rows share one file field and set its kind again each time; they agree,
        // because a field holds either matrix flags or option flags.
        case FK::Flag:
          // The matrix's flags travel in the file as the matrix's bytes, counted.
          kind = m.device.readCode == kMatrix ? FileFieldKind::Matrix : FileFieldKind::Flags;
          break;
        case FK::Choice:
          kind = FileFieldKind::ItemIndex;
          break;
        case FK::Number:
        // In the file the temperature bytes are numbers like any other; their display in degrees
        // belongs to FieldMeta::show.
        case FK::TempLimit:
        case FK::TempCorrection:
          kind = FileFieldKind::Number;
          break;
      }
    }
    return out;
  }();
  return kinds;
}

// Builds the configuration from the rows' start values, by way of set, so they are brought into
// range like any other value.
Configuration StartConfiguration(std::string_view simPin) {
  Configuration c;
  // Any row with a startSetting receives the PIN, whichever setting it names. That holds as long
  // as SimPin is the one row that has one; another such row would need an argument of its own.
  for (const FieldMeta& m : ConfigFields()) m.set(c, m.startSetting.empty() ? m.start : Text(simPin));
  return c;
}

}  // namespace kx5
