#pragma once
// The controls of the five configuration groups, the three temperature bytes
// held beside them, what is known of each field's value (its FieldState, which
// alone gives the control's colour), and the rules that act while they are
// edited, as the field table gives them. The controls are the working copy of
// the device's configuration: a read, the user, a file and a write all go
// through them. Nothing here talks to the device.
//
// Re-entrancy: the rules run as the controls' handlers, also when the program
// sets a value (a read reply, a file), exactly as a user's change would.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "config/ConfigCatalogue.h"
#include "config/ConfigFields.h"
#include "config/Configuration.h"
#include "controls/Control.h"
#include "platform/Bytes.h"
#include "platform/Settings.h"

namespace kx5 {

struct ConfigGroups {
  Control& telefony;    // "Numery telefonów"
  Control& opcjeWejsc;  // "Opcje wejść"
  Control& opcjeWyjsc;  // "Opcje wyjść"
  Control& czujnik;     // "Czujnik temperatury"
  Control& wejscia;     // "Wejścia"
};

// The controls that come in rows alike, their names taken from the field table:
// the views find the widgets by these names.
struct PhoneNames {
  const char *label, *caption, *number;
};
const std::array<PhoneNames, Configuration::kPhones>& PhoneRowNames();
inline const std::array<PhoneNames, Configuration::kPhones>& kPhoneNames = PhoneRowNames();

// A row of "Wejścia": its caption, the text for the alarm ("Wejście Załączone")
// and the one for the normal state ("Wejście Wyłączone").
struct TextRowNames {
  const char *label, *caption, *on, *off;
};
inline constexpr std::size_t kInputRows = Configuration::kInputs + 2;  // and "Bateria", "Zasilanie"
const std::array<TextRowNames, kInputRows>& InputRowNames();
inline const std::array<TextRowNames, kInputRows>& kInputRowNames = InputRowNames();

// An output group "OUT1" to "OUT4", in the order its grid shows them.
struct OutputNames {
  const char *group, *labelOn, *on, *labelOff, *off, *normallyClosed, *monostable, *labelTime, *time,
      *labelTemp, *tempControl;
};
const std::array<OutputNames, Configuration::kOutputs>& OutputGroupNames();
inline const std::array<OutputNames, Configuration::kOutputs>& kOutputNames = OutputGroupNames();

struct PhoneRow {
  PhoneRow(Form& form, Control& box, const PhoneNames& names);
  Control label, number;
};
struct TextRow {
  TextRow(Form& form, Control& box, const TextRowNames& names);
  Control label, on, off;
};
struct OutputGroup {
  OutputGroup(Form& form, Control& box, const OutputNames& names);
  Control group, labelOn, on, labelOff, off, normallyClosed, monostable, labelTime, time, labelTemp,
      tempControl;
};

class ConfigView {
 public:
  static constexpr int kMatrixRows = Configuration::kMatrixRows;
  static constexpr int kPhones = Configuration::kPhones;
  enum Page { kSms = 0, kVoice = 1 };

  ConfigView(Form& form, const ConfigGroups& groups, const Settings& settings);

  // Routes a handler's exception to the window's exception handler.
  void setGuard(std::function<std::function<void()>(std::function<void()>)> guard);

  // Start values and colours, as before any read or file.
  void SetStartValues();

  // What is known of each field's value (FieldState), by the field table's order.
  FieldState State(const FieldMeta& field) const;
  const std::vector<FieldState>& States() const { return states_; }
  // Sets a field's state and gives its control the colour that shows it.
  void SetState(const FieldMeta& field, FieldState state);
  // After a verify found the device holding another value than the field's.
  void MarkDiffering(const FieldMeta& field) { SetState(field, FieldState::Differs); }

  // The control of a catalogue entry or of a file field, by its name.
  Control& control(std::string_view name) const;

  // The configuration value into the controls, as a file puts it there: values
  // only, never colours; the controls' rules run as for any change.
  void Show(const Configuration& config);
  // What the controls hold now. Throws std::invalid_argument when a number field
  // holds no whole number or a text a character outside Windows-1250.
  Configuration Take() const;
  // One field each way; Take of one parameter's fields only (the rest start values).
  void ShowField(const FieldMeta& field, const Configuration& config);
  void TakeField(const FieldMeta& field, Configuration& config) const;
  Configuration TakeParameter(const ConfigParameter& entry) const;

  // Codecs between the controls and the device's records.
  std::uint8_t EncodeOutputModes() const;
  void DecodeOutputModes(std::uint8_t modes);
  Bytes EncodeNotifyMatrix() const;
  // Data shorter than 16 bytes changes nothing; bytes beyond 16 are ignored.
  void DecodeNotifyMatrix(const Bytes& value);
  void ClearNotifyMatrixMarks();
  Control& MatrixBox(int row, Page page, int phone) const;  // phone 1..8
  static std::string MatrixBoxName(int row, Page page, int phone);

  // A reply to a parameter read: the value goes into its control(s) in the
  // confirmed colour. A record shorter than its length changes no value; its
  // controls show the colour of a never-read control (ShowNotFromDevice).
  void ApplyParameterReply(std::uint8_t code, const Bytes& data);
  // The entry's controls in their start colours, so that nothing marks their
  // values as the device's; a red mark of an unsent change stays.
  void ShowNotFromDevice(const ConfigParameter& entry);
  // The value a write sends for the entry, taken from the controls now. Throws
  // std::invalid_argument when a number field holds no whole number.
  Bytes ParameterValue(const ConfigParameter& entry) const;
  // After the device confirmed the entry's write.
  void SetConfirmed(const ConfigParameter& entry);

  // Temperature settings.
  void ShowTempMin();
  void ShowTempMax();
  void ShowTempCorrection();
  void SpinButton1UpClick();
  void SpinButton1DownClick();
  void SpinButton2UpClick();
  void SpinButton2DownClick();
  void SpinButton3UpClick();
  void SpinButton3DownClick();
  void SpinButton4UpClick();
  void SpinButton4DownClick();

  // Editing rules that are not plain colour marks.
  void Combo_operatorCloseUp();
  void BoxPotwClick();
  void BoxAutoTestClick();
  // Selects the operator whose number is `number`, or "inny" when none is.
  void SelectOperatorFor(std::string_view number);

  std::uint8_t TempMin = 0, TempMax = 0, TempCorrection = 0;
  // The thresholds as the device holds them (read or written) or as the file opened holds them:
  // what a chart draws, not what is being typed; none before either.
  struct HeldLimits {
    std::uint8_t min = 0, max = 0;
    bool fromFile = false;
  };
  std::optional<HeldLimits> HeldTempLimits;
  void HoldTempLimits(bool fromFile);
  std::function<void()> OnHeldTempLimits;  // a chart that draws them

  // "Numery telefonów": the eight telephones, then the operator, PIN, status query and limits.
  std::array<PhoneRow, kPhones> phones;
  Control LabelOperator, Combo_operator, LabelCentrum, Edit_operator, LabelPin, Edit_pin, LabelJakiStan,
      JakiStan, LabelLimitSMS, Edit_LimitSMS, LabelLimitVoice, Edit_LimitVoice;
  // "Wejścia": the column headers and the rows IN1 to IN5, "Bateria", "Zasilanie".
  static constexpr std::size_t kBatteryRow = 5, kSupplyRow = 6;
  Control LabelZalaczone, LabelWylaczone;
  std::array<TextRow, kInputRows> inputRows;
  // "Opcje wejść"
  Control TabSMSVoice, TabSMS, TabVoice, BoxAutoTest, EditAutotest, IleTest, LabelIleTest;
  // "Opcje wyjść"
  std::array<OutputGroup, Configuration::kOutputs> outputs;
  Control BoxPotw, LabelPotw, EditPotw;
  // "Czujnik temperatury"
  Control LabelWysoka, Edit_T1a, LabelNorma, Edit_T1ok, LabelNiska, Edit_T1n;
  Control LabelMax, Edit_T1Max, SpinButton1, SpinButton1Up, SpinButton1Down;
  Control LabelMin, Edit_T1Min, SpinButton2, SpinButton2Up, SpinButton2Down;
  Control LabelKorekta, Edit_T1Korekta, SpinButton3, SpinButton3Up, SpinButton3Down;
  Control LabelZapis, TempZapisz, SpinButton4, SpinButton4Up, SpinButton4Down;

  // The output modes in the order of their bits: bit 7 BoxOut1NC ... bit 0 BoxOut4Mono.
  std::array<Control*, 8> outputModeBoxes;

 private:
  void createControls();
  void attachRules();
  void ExitRule(const FieldMeta& field);
  void Mark(const FieldMeta& field) { SetState(field, FieldState::Changed); }
  void Mark(const Control& control) { Mark(*FieldOfControl(control.name())); }
  std::uint8_t& tempByte(const FieldMeta& field);
  std::function<void()> guarded(std::function<void()> handler) const;

  Form& form_;
  const Settings& settings_;
  std::function<std::function<void()>(std::function<void()>)> guard_;
  std::vector<std::unique_ptr<Control>> matrix_;  // row, page, phone
  std::vector<std::unique_ptr<Control>> labels_;  // telephone numbers, matrix headers, output labels
  std::vector<std::unique_ptr<Control>> own_;     // the controls of fields that have no member
  std::vector<FieldState> states_;
  Control& addLabel(std::string name, std::string caption, Control& parent);
};

}  // namespace kx5
