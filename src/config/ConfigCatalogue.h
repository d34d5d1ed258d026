#pragma once
// The 41 configuration parameters of the KX-5: codes, controls, encodings,
// length limits, confirmed colours and write waits. Reading, writing and the
// configuration file all walk this one table.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/Commands.h"
#include "platform/Bytes.h"
#include "platform/Color.h"

namespace kx5 {

enum class ValueKind : std::uint8_t { Text, NotifyMatrix, OptionsRecord, TempSettings };

struct ConfigParameter {
  std::uint8_t readCode;
  std::uint8_t writeCode;
  std::string_view parameter;
  std::string_view control;  // the edit of a text parameter; empty for the records
  ValueKind kind;
  int maxLength;            // characters typed into the control; 0 for the records
  Color confirmed;          // the control's colour while its value is as in the device
  std::uint16_t writeWait;  // ticks of one write attempt
};

inline constexpr std::size_t kParameterCount = 41;
// The parameters with rules of their own, by read code.
inline constexpr std::uint8_t kSmsCentreCode = 6, kMatrixCode = 48, kOptionsCode = 50, kTempSettingsCode = 70;
inline constexpr std::uint16_t kReadWait = kLongTimeout;
inline constexpr std::size_t kMatrixSize = 16;
inline constexpr std::size_t kOptionsSize = 13;
inline constexpr std::size_t kTempSettingsSize = 4;

namespace detail {
using K = ValueKind;
constexpr ConfigParameter P(std::uint8_t read, std::string_view parameter, std::string_view control, K kind,
                            int max, Color confirmed, std::uint16_t wait) {
  return {read, static_cast<std::uint8_t>(read + 1), parameter, control, kind, max, confirmed, wait};
}
}  // namespace detail

inline constexpr std::array<ConfigParameter, kParameterCount> kConfigCatalogue = {{
    detail::P(4, "SimPin", "Edit_pin", detail::K::Text, 4, clConfirmedNumber, kShortTimeout),
    detail::P(6, "SmsCentre", "Edit_operator", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(8, "Phone1", "Edit_Tel1", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(10, "Phone2", "Edit_Tel2", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(12, "Phone3", "Edit_Tel3", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(14, "Phone4", "Edit_Tel4", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(16, "In1OffText", "Edit_IN1N", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(18, "In2OffText", "Edit_IN2N", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(20, "In3OffText", "Edit_IN3N", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(22, "In4OffText", "Edit_IN4N", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(24, "In5OffText", "Edit_IN5N", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(26, "In1OnText", "Edit_IN1A", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(28, "In2OnText", "Edit_IN2A", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(30, "In3OnText", "Edit_IN3A", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(32, "In4OnText", "Edit_IN4A", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(34, "In5OnText", "Edit_IN5A", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(36, "Out2OnText", "Edit_Out2zal", detail::K::Text, 4, clConfirmedOn, kShortTimeout),
    detail::P(38, "Out2OffText", "Edit_Out2wyl", detail::K::Text, 4, clConfirmedOff, kShortTimeout),
    detail::P(40, "Out3OnText", "Edit_OUT3Zal", detail::K::Text, 4, clConfirmedOn, kShortTimeout),
    detail::P(42, "Out3OffText", "Edit_Out3Wyl", detail::K::Text, 4, clConfirmedOff, kShortTimeout),
    detail::P(44, "Out4OnText", "Edit_OUT4Zal", detail::K::Text, 4, clConfirmedOn, kShortTimeout),
    detail::P(46, "Out4OffText", "Edit_Out4Wyl", detail::K::Text, 4, clConfirmedOff, kShortTimeout),
    detail::P(48, "NotifyMatrix", "", detail::K::NotifyMatrix, 0, clWindow, kShortTimeout),
    detail::P(50, "OptionsRecord", "", detail::K::OptionsRecord, 0, clWindow, kShortTimeout),
    detail::P(52, "ConfirmText", "EditPotw", detail::K::Text, 15, clWindow, kShortTimeout),
    detail::P(54, "AutoTestText", "EditAutotest", detail::K::Text, 15, clWindow, kShortTimeout),
    detail::P(56, "BatteryAlarmText", "Edit_ACa", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(58, "BatteryNormalText", "Edit_ACn", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(60, "SupplyAlarmText", "Edit_DCa", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(62, "SupplyNormalText", "Edit_DCn", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(64, "TempHighText", "Edit_T1a", detail::K::Text, 30, clConfirmedOn, kTextWriteTimeout),
    detail::P(66, "TempNormalText", "Edit_T1ok", detail::K::Text, 30, clConfirmedOff, kTextWriteTimeout),
    detail::P(68, "TempLowText", "Edit_T1n", detail::K::Text, 30, clSkyBlue, kTextWriteTimeout),
    detail::P(70, "TempSettings", "", detail::K::TempSettings, 0, clWindow, kShortTimeout),
    detail::P(72, "Phone5", "Edit_Tel5", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(74, "Phone6", "Edit_Tel6", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(76, "Phone7", "Edit_Tel7", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(78, "Phone8", "Edit_Tel8", detail::K::Text, 13, clConfirmedNumber, kShortTimeout),
    detail::P(80, "StatusQueryText", "JakiStan", detail::K::Text, 4, clConfirmedNumber, kShortTimeout),
    detail::P(82, "Out1OnText", "Edit_Out1zal", detail::K::Text, 4, clConfirmedOn, kShortTimeout),
    detail::P(84, "Out1OffText", "Edit_Out1wyl", detail::K::Text, 4, clConfirmedOff, kShortTimeout),
}};

// The entry whose read code is `code`, if any.
const ConfigParameter* FindParameter(std::uint8_t readCode);

// The bytes a reply must hold to carry the whole value: the record's length; 0 for a text.
constexpr std::size_t RecordSize(ValueKind kind) {
  switch (kind) {
    case ValueKind::NotifyMatrix:
      return kMatrixSize;
    case ValueKind::OptionsRecord:
      return kOptionsSize;
    case ValueKind::TempSettings:
      return kTempSettingsSize;
    case ValueKind::Text:
      break;
  }
  return 0;
}

// The fixed items of "Operator GSM" and their SMS centre numbers; the last item has none.
struct OperatorSmsCentre {
  std::string_view item;
  std::string_view number;
};
inline constexpr std::array<OperatorSmsCentre, 5> OperatorSmsCentres = {{
    {"ORANGE", "+48501200777"},
    {"T-MOBILE", "+48602951111"},
    {"PLUS", "+48601000310"},
    {"PLAY", "+48790998250"},
    {"inny", ""},
}};
inline constexpr int kOtherOperator = 4;

// The 13 bytes of parameter 50.
struct OptionsRecord {
  std::uint8_t outputModes = 0;
  std::uint8_t smsLimit = 0, voiceLimit = 0;
  std::array<std::uint8_t, 4> outTime{};
  std::uint8_t optionFlags = 0;
  std::uint8_t autoTestHours = 0;
  std::array<std::uint8_t, 4> outTempControl{};

  Bytes Encode() const;
  // Nothing for data shorter than the record; bytes beyond it are ignored.
  static std::optional<OptionsRecord> Decode(const Bytes& data);
};

// The 4 bytes of parameter 70.
struct TempSettings {
  std::uint8_t tempMin = 0, tempMax = 0, tempCorrection = 0, recordPeriod = 0;

  Bytes Encode() const { return {tempMin, tempMax, tempCorrection, recordPeriod}; }
  static std::optional<TempSettings> Decode(const Bytes& data);
};

// A number field's text as a whole number: optional sign and decimal digits.
// Throws std::invalid_argument for anything else.
long long WholeNumber(std::string_view text);

// A number field's text as the byte it stands for: the decimal value reduced to
// its low 8 bits. Throws std::invalid_argument for a text that is no whole number.
std::uint8_t NumberFieldByte(std::string_view text);

}  // namespace kx5
