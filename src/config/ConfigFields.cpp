/*
 * Builds one table of configuration fields on first use and answers lookups from it by key, by
 * control name and by read code. A row holds a field's texts, its places in the device and in the
 * file, and a plain function pointer that reaches its value in a Configuration. Reading, writing
 * and showing a value all switch on the row's kind, which must agree with the pointer that was
 * set. The table is not changed after it is built, so the row pointers handed out by the lookups
 * stay valid.
 */
#include "config/ConfigFields.h"

#include <stdexcept>

#include "config/ConfigCatalogue.h"
#include "config/TempFormat.h"
#include "platform/Cp1250.h"

namespace kx5 {

namespace {

using FK = FieldKind;
using FG = FieldGroup;

// Read codes of the parameters that several fields share; their rows carry the same code and
// differ in byte or mask.
constexpr std::uint8_t kOptions = 50, kMatrix = 48, kTemp = 70;
// File fields that hold bits. The matrix keeps the byte and mask it has in the device, while the
// two flag fields have a layout of their own.
constexpr std::uint8_t kFileMatrix = 25, kFileFlags1 = 33, kFileFlags2 = 34;
// The leading blank lets the caption be joined straight to a row name, as in "IN1 Wejście
// Załączone"; the grid captions skip it with `+ 1`.
constexpr const char* kInputOn = " Wejście Załączone";
constexpr const char* kInputOff = " Wejście Wyłączone";

std::string N(int n) { return std::to_string(n); }

// The rows, built once: groups in window order, each in its reading order.
struct Table {
  // Grows in the constructor alone. A row added later could move the whole vector and leave the
  // pointers given out by the lookups dangling.
  std::vector<FieldMeta> rows;

  // Common start of a row of any kind. It leaves the accessor null, so the caller must set the one
  // that fits `kind` before the row is used.
  FieldMeta& add(std::string key, std::string label, FK kind, FG group, DevicePlace device, FilePlace file,
                 std::string control, int index = 0) {
    // A text takes its colour from the catalogue entry of its read code, so the code of a text row
    // must be in the catalogue. The other kinds start with the window colour, and some are
    // recoloured afterwards.
    const Color confirmed = kind == FK::Text ? FindParameter(device.readCode)->confirmed : clWindow;
    // The 0 is `maxLength`, which `text` fills in for texts.
    FieldMeta m{std::move(key), std::move(label),   kind,     group, 0, device,
                file,           std::move(control), confirmed};
    m.index = index;
    rows.push_back(std::move(m));
    // The reference holds until the next row is added, because the vector may then move its rows;
    // callers use it at once.
    return rows.back();
  }
  // A text fills a whole parameter and a whole file field, so a code and a field number are enough
  // and byte and mask keep their defaults.
  void text(std::string key, std::string label, FG group, std::uint8_t code, std::uint8_t fileField,
            std::string control, int max, Bytes& (*at)(Configuration&, int), int index = 0) {
    FieldMeta& m = add(std::move(key), std::move(label), FK::Text, group, {code}, {fileField},
                       std::move(control), index);
    m.maxLength = max;
    m.text = at;
  }
  // Serves the three kinds that are stored as one byte, which is why the kind is passed in; they
  // differ in how they are shown, not in how they are reached.
  void number(std::string key, std::string label, FK kind, FG group, DevicePlace device, FilePlace file,
              std::string control, std::uint8_t& (*at)(Configuration&, int), int index = 0) {
    add(std::move(key), std::move(label), kind, group, device, file, std::move(control), index).byte = at;
  }
  // Places the last row in a grid of the window.
  void inGrid(std::string row, std::string column, std::string grid = {}, std::string corner = {}) {
    // Acts on the newest row, so the call has to follow the row it places before another one is
    // added.
    FieldMeta& m = rows.back();
    m.grid = std::move(grid);
    m.corner = std::move(corner);
    m.row = std::move(row);
    m.column = std::move(column);
  }
  void flag(std::string key, std::string label, FG group, DevicePlace device, FilePlace file,
            std::string control, bool& (*at)(Configuration&, int), int index = 0) {
    add(std::move(key), std::move(label), FK::Flag, group, device, file, std::move(control), index).flag = at;
  }

  Table() {
    // "Numery telefonów": telephones 1 to 4 then 5 to 8 travel apart, in the device and in the file.
    for (int i = 0; i < Configuration::kPhones; ++i) {
      // Telephones 1 to 4 get codes 8, 10, 12 and 14, and 5 to 8 get 72, 74, 76 and 78.
      const auto code = static_cast<std::uint8_t>(i < 4 ? 8 + 2 * i : 72 + 2 * (i - 4));
      // File fields 3 to 6 for the first four, 48 to 51 for the rest.
      const auto file = static_cast<std::uint8_t>(i < 4 ? 3 + i : 48 + (i - 4));
      // The lambda must capture nothing, or it would not convert to a function pointer; the
      // telephone reaches it as the row's `index`, counted from 0.
      text(
          "Phone" + N(i + 1), "Telefon " + N(i + 1), FG::Phones, code, file, "Edit_Tel" + N(i + 1), 13,
          [](Configuration& c, int n) -> Bytes& { return c.phones[static_cast<std::size_t>(n)]; }, i);
    }
    text("SmsCentre", "Centrum SMS", FG::Phones, 6, 2, "Edit_operator", 13,
         [](Configuration& c, int) -> Bytes& { return c.smsCentre; });
    text("SimPin", "PIN karty SIM (4 cyfry)", FG::Phones, 4, 1, "Edit_pin", 4,
         [](Configuration& c, int) -> Bytes& { return c.simPin; });
    text("StatusQueryText", "Pytanie o stan", FG::Phones, 80, 52, "JakiStan", 4,
         [](Configuration& c, int) -> Bytes& { return c.statusQuery; });
    number("OptionsRecord.SmsLimit", "Limit SMS", FK::Number, FG::Phones, {kOptions, 1}, {30},
           "Edit_LimitSMS", [](Configuration& c, int) -> std::uint8_t& { return c.smsLimit; });
    // Replaces the window colour that `add` gave this number, so it has to stand directly after
    // its row.
    rows.back().confirmed = clConfirmedNumber;
    number("OptionsRecord.VoiceLimit", "Limit Voice", FK::Number, FG::Phones, {kOptions, 2}, {31},
           "Edit_LimitVoice", [](Configuration& c, int) -> std::uint8_t& { return c.voiceLimit; });
    rows.back().confirmed = clConfirmedNumber;

    // "Wejścia": IN1 to IN5, then "Bateria" and "Zasilanie".
    for (int i = 0; i < Configuration::kInputs; ++i) {
      const std::string in = "IN" + N(i + 1);
      // The "on" text comes first in reading order although its places come later: IN1 has code 26
      // and file field 12 here, against 16 and 7 for its "off" text.
      text(
          "In" + N(i + 1) + "OnText", in + kInputOn, FG::Inputs, static_cast<std::uint8_t>(26 + 2 * i),
          static_cast<std::uint8_t>(12 + i), "Edit_" + in + "A", 30,
          [](Configuration& c, int n) -> Bytes& { return c.inputs[static_cast<std::size_t>(n)].on; }, i);
      inGrid(in, kInputOn + 1);
      text(
          "In" + N(i + 1) + "OffText", in + kInputOff, FG::Inputs, static_cast<std::uint8_t>(16 + 2 * i),
          static_cast<std::uint8_t>(7 + i), "Edit_" + in + "N", 30,
          [](Configuration& c, int n) -> Bytes& { return c.inputs[static_cast<std::size_t>(n)].off; }, i);
      inGrid(in, kInputOff + 1);
    }
    // Battery and supply have fixed places and need no index, but they join the grid of the inputs
    // as two further rows.
    text("BatteryAlarmText", std::string("Bateria") + kInputOn, FG::Inputs, 56, 41, "Edit_ACa", 30,
         [](Configuration& c, int) -> Bytes& { return c.battery.on; });
    inGrid("Bateria", kInputOn + 1);
    text("BatteryNormalText", std::string("Bateria") + kInputOff, FG::Inputs, 58, 42, "Edit_ACn", 30,
         [](Configuration& c, int) -> Bytes& { return c.battery.off; });
    inGrid("Bateria", kInputOff + 1);
    text("SupplyAlarmText", std::string("Zasilanie") + kInputOn, FG::Inputs, 60, 43, "Edit_DCa", 30,
         [](Configuration& c, int) -> Bytes& { return c.supply.on; });
    inGrid("Zasilanie", kInputOn + 1);
    text("SupplyNormalText", std::string("Zasilanie") + kInputOff, FG::Inputs, 62, 44, "Edit_DCn", 30,
         [](Configuration& c, int) -> Bytes& { return c.supply.off; });
    inGrid("Zasilanie", kInputOff + 1);

    // "Opcje wejść": the SMS page, then the voice page, a row per event source, a column per telephone.
    for (int page = 0; page < Configuration::kPages; ++page)
      for (int row = 0; row < Configuration::kMatrixRows; ++row)
        for (int phone = 1; phone <= Configuration::kPhones; ++phone) {
          const std::string medium = page == 0 ? "SMS" : "Voice";
          // The key and the label use the row's caption while the control name uses its part, and
          // the two differ in the last rows: row 6 is "BT" in the key and "T2" in "BoxT2T1".
          const std::string source(kMatrixRowLabels[row]);
          // SMS and voice bytes alternate: IN4 is row 3, so its SMS byte is 6 and its voice byte
          // 7.
          const auto byte = static_cast<std::uint8_t>(2 * row + page);
          // Telephone 1 is the highest bit; telephone 3 gives 0x80 >> 2 = 0x20.
          const auto bit = static_cast<std::uint8_t>(0x80 >> (phone - 1));
          flag(
              "NotifyMatrix." + std::string(page == 0 ? "Sms" : "Voice") + source + ".Phone" + N(phone),
              medium + ": telefon " + N(phone) + ", " + source, FG::Notify, {kMatrix, byte, bit},
              {kFileMatrix, byte, bit},
              "Box" + std::string(kMatrixRowParts[row]) + (page == 0 ? "T" : "S") + N(phone),
              [](Configuration& c, int n) -> bool& {
                // Takes apart the index packed below as (row * 2 + page) * 8 + phone - 1. IN4,
                // voice, telephone 2 is 57: 57 / 16 = 3 is the row, 57 / 8 % 2 = 1 the page and 57
                // % 8 = 1 the telephone. Both formulas must change together.
                return c.notify[static_cast<std::size_t>(n / 16)][static_cast<std::size_t>(n / 8 % 2)]
                               [static_cast<std::size_t>(n % 8)];
              },
              (row * 2 + page) * 8 + phone - 1);
          // In the grid the telephone names the row and the source the column. The medium names
          // the grid, since this group has two of them.
          inGrid(N(phone), source, medium, "Telefon");
        }
    // Shares byte 7 of the options record with SendConfirmation, which has the bit 0x01; in the
    // file the two sit in different flag fields.
    flag("OptionsRecord.AutoTest", "Automatyczny SMS na telefon nr.1", FG::Notify, {kOptions, 7, 0x02},
         {kFileFlags2, 0, 0x01}, "BoxAutoTest", [](Configuration& c, int) -> bool& { return c.autoTest; });
    text("AutoTestText", "Automatyczny SMS na telefon nr.1, treść", FG::Notify, 54, 40, "EditAutotest", 15,
         [](Configuration& c, int) -> Bytes& { return c.autoTestText; });
    number("OptionsRecord.AutoTestHours", "Automatyczny SMS co ile godzin", FK::Number, FG::Notify,
           {kOptions, 8}, {32}, "IleTest",
           [](Configuration& c, int) -> std::uint8_t& { return c.autoTestHours; });

    // "Opcje wyjść": OUT1 to OUT4; their texts travel apart (output 1 last in the device).
    static constexpr std::uint8_t kOnCodes[] = {82, 36, 40, 44}, kOffCodes[] = {84, 38, 42, 46};
    // The names are listed because their spelling varies ("Out2zal", "OUT3Zal") and FieldOfControl
    // compares them exactly.
    static constexpr const char* kOnControls[] = {"Edit_Out1zal", "Edit_Out2zal", "Edit_OUT3Zal",
                                                  "Edit_OUT4Zal"};
    static constexpr const char* kOffControls[] = {"Edit_Out1wyl", "Edit_Out2wyl", "Edit_Out3Wyl",
                                                   "Edit_Out4Wyl"};
    // The file packs the output boxes in two bytes of its own: outputs 1 to 3, then output 4.
    static constexpr FilePlace kFileNc[] = {
        {kFileFlags1, 0, 0x40}, {kFileFlags1, 0, 0x20}, {kFileFlags1, 0, 0x10}, {kFileFlags2, 0, 0x04}};
    // Outputs 1 to 3 take the three bits below their NC bits, which leaves 0x01 of this field for
    // SendConfirmation.
    static constexpr FilePlace kFileMono[] = {
        {kFileFlags1, 0, 0x08}, {kFileFlags1, 0, 0x04}, {kFileFlags1, 0, 0x02}, {kFileFlags2, 0, 0x02}};
    for (int i = 0; i < Configuration::kOutputs; ++i) {
      const std::string out = "OUT" + N(i + 1), key = "Out" + N(i + 1);
      const auto u = static_cast<std::size_t>(i);
      text(
          key + "OnText", out + " Zał.", FG::Outputs, kOnCodes[u], static_cast<std::uint8_t>(17 + i),
          kOnControls[u], 4,
          [](Configuration& c, int n) -> Bytes& { return c.outputs[static_cast<std::size_t>(n)].onText; }, i);
      inGrid("Zał.", out);
      text(
          key + "OffText", out + " Wył.", FG::Outputs, kOffCodes[u], static_cast<std::uint8_t>(21 + i),
          kOffControls[u], 4,
          [](Configuration& c, int n) -> Bytes& { return c.outputs[static_cast<std::size_t>(n)].offText; },
          i);
      inGrid("Wył.", out);
      // Byte 0 of the options record holds both boxes of the outputs: NC in the high four bits,
      // from 0x80 for output 1 to 0x10 for output 4.
      flag(
          "OptionsRecord." + key + "NC", out + " NC", FG::Outputs,
          {kOptions, 0, static_cast<std::uint8_t>(0x80 >> i)}, kFileNc[u], "Box" + key + "NC",
          [](Configuration& c, int n) -> bool& {
            return c.outputs[static_cast<std::size_t>(n)].normallyClosed;
          },
          i);
      inGrid("NC", out);
      // The low four bits of the same byte, from 0x08 for output 1 to 0x01 for output 4.
      flag(
          "OptionsRecord." + key + "Mono", out + " M/B", FG::Outputs,
          {kOptions, 0, static_cast<std::uint8_t>(0x08 >> i)}, kFileMono[u], "Box" + key + "Mono",
          [](Configuration& c, int n) -> bool& { return c.outputs[static_cast<std::size_t>(n)].monostable; },
          i);
      inGrid("M/B", out);
      // Bytes 3 to 6 of the record and file fields 26 to 29, by output.
      number(
          "OptionsRecord." + key + "Time", out + " T [s]", FK::Number, FG::Outputs,
          {kOptions, static_cast<std::uint8_t>(3 + i)}, {static_cast<std::uint8_t>(26 + i)}, key + "Czas",
          [](Configuration& c, int n) -> std::uint8_t& {
            return c.outputs[static_cast<std::size_t>(n)].time;
          },
          i);
      inGrid("T [s]", out);
      // Choices have no helper of their own, so the accessor is set on the row that `add` returns,
      // before `inGrid` places that same row.
      add("OptionsRecord." + key + "TempControl", out + " Temp. steruje", FK::Choice, FG::Outputs,
          {kOptions, static_cast<std::uint8_t>(9 + i)}, {static_cast<std::uint8_t>(35 + i)},
          "ComboOut" + N(i + 1), i)
          .choice = [](Configuration& c, int n) -> std::optional<std::uint8_t>& {
        return c.outputs[static_cast<std::size_t>(n)].tempControl;
      };
      inGrid("Temp. steruje", out);
    }
    flag("OptionsRecord.SendConfirmation", "Wyślij potwierdzenie", FG::Outputs, {kOptions, 7, 0x01},
         {kFileFlags1, 0, 0x01}, "BoxPotw",
         [](Configuration& c, int) -> bool& { return c.sendConfirmation; });
    text("ConfirmText", "Treść SMSa potwierdzającego wykonania operacji na wyjściach", FG::Outputs, 52, 39,
         "EditPotw", 15, [](Configuration& c, int) -> Bytes& { return c.confirmText; });

    // "Czujnik temperatury"
    text("TempHighText", "Wysoka", FG::Temperature, 64, 45, "Edit_T1a", 30,
         [](Configuration& c, int) -> Bytes& { return c.tempHighText; });
    text("TempNormalText", "Norma", FG::Temperature, 66, 46, "Edit_T1ok", 30,
         [](Configuration& c, int) -> Bytes& { return c.tempNormalText; });
    text("TempLowText", "Niska", FG::Temperature, 68, 47, "Edit_T1n", 30,
         [](Configuration& c, int) -> Bytes& { return c.tempLowText; });
    // The window shows MAX before MIN, but both the record and the file keep MIN first, hence byte
    // 1 and field 55 here.
    number("TempSettings.TempMax", "MAX", FK::TempLimit, FG::Temperature, {kTemp, 1}, {55}, "Edit_T1Max",
           [](Configuration& c, int) -> std::uint8_t& { return c.tempMax; });
    number("TempSettings.TempMin", "MIN", FK::TempLimit, FG::Temperature, {kTemp, 0}, {54}, "Edit_T1Min",
           [](Configuration& c, int) -> std::uint8_t& { return c.tempMin; });
    number("TempSettings.TempCorrection", "Korekta", FK::TempCorrection, FG::Temperature, {kTemp, 2}, {53},
           "Edit_T1Korekta", [](Configuration& c, int) -> std::uint8_t& { return c.tempCorrection; });
    number("TempSettings.RecordPeriod", "Zapis", FK::Number, FG::Temperature, {kTemp, 3}, {56}, "TempZapisz",
           [](Configuration& c, int) -> std::uint8_t& { return c.recordPeriod; });
  }
};

}  // namespace

// There is no default label, so a compiler that checks switches over enums can point at a group
// without a caption; the empty result covers values outside the enum.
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

FieldValue FieldMeta::get(const Configuration& config) const {
  // The accessors hand out references for both ways; reading changes nothing.
  auto& c = const_cast<Configuration&>(config);
  switch (kind) {
    case FK::Text:
      return {text(c, index), 0};
    case FK::Flag:
      // Reduced to 0 or 1, so that two values of a flag compare equal whenever the boxes agree.
      return {{}, flag(c, index) ? 1 : 0};
    case FK::Choice: {
      const auto& item = choice(c, index);
      // An empty choice becomes -1, which no item can have, and `set` turns it back into an empty
      // one.
      return {{}, item ? *item : -1};
    }
    case FK::Number:
    case FK::TempLimit:
    case FK::TempCorrection:
      return {{}, byte(c, index)};
  }
  return {};
}

// Writes the member of `value` that belongs to the kind and ignores the other one.
void FieldMeta::set(Configuration& config, const FieldValue& value) const {
  switch (kind) {
    case FK::Text:
      text(config, index) = value.text;
      return;
    case FK::Flag:
      flag(config, index) = value.number != 0;
      return;
    case FK::Choice:
      // A number outside the list clears the choice instead of being cut to a byte, so a later
      // `get` gives -1.
      choice(config, index) = value.number >= 0 && value.number < Configuration::kTempControlItems
                                  ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(value.number))
                                  : std::nullopt;
      return;
    case FK::Number:
    case FK::TempLimit:
    case FK::TempCorrection:
      // Keeps the low 8 bits: 260 is stored as 4 and -1 as 255. A caller that wants a limit has to
      // apply it first.
      byte(config, index) = static_cast<std::uint8_t>(value.number & 0xFF);
      return;
  }
}

std::string FieldMeta::show(const FieldValue& value) const {
  switch (kind) {
    case FK::Text:
      return DecodeCp1250(value.text);
    case FK::Flag:
      return value.number ? "zaznaczone" : "niezaznaczone";
    case FK::Choice:
      // The range is tested before the array is indexed, so -1 and unknown items get the text for
      // no choice.
      return value.number >= 0 && value.number < Configuration::kTempControlItems
                 ? std::string(kTempControlItems[value.number])
                 : "(nic nie wybrano)";
    case FK::Number:
      return std::to_string(value.number);
    case FK::TempLimit:
      // The formatter takes the stored byte, not degrees, so the number goes in just as `get`
      // returned it.
      return FormatTempLimit(static_cast<std::uint8_t>(value.number));
    case FK::TempCorrection:
      return FormatTempCorrection(static_cast<std::uint8_t>(value.number));
  }
  return {};
}

const std::vector<FieldMeta>& ConfigFields() {
  // Built at the first call, which C++ makes safe between threads, and not at program start, when
  // the catalogue that the text rows look up might not be ready.
  static const Table table;
  return table.rows;
}

// Walks the table and returns the first match; the comparison is exact, letter case included.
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

// An unknown code gives an empty list. Code 64 gives the one text that fills it, and code 70 the
// four temperature settings, MAX ahead of MIN.
std::vector<const FieldMeta*> FieldsOfParameter(std::uint8_t readCode) {
  std::vector<const FieldMeta*> out;
  for (const FieldMeta& m : ConfigFields())
    if (m.device.readCode == readCode) out.push_back(&m);
  return out;
}

// Everything but the PIN keeps the defaults of Configuration; the PIN's length is not checked
// here.
Configuration StartConfiguration(std::string_view simPin) {
  Configuration c;
  c.simPin = toBytes(simPin);
  return c;
}

}  // namespace kx5
