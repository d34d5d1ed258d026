#pragma once
// The 41 configuration parameters of the KX-5: codes, controls, encodings,
// length limits, confirmed colours and write waits, as the field table gives
// them. Reading and writing walk the parameters in this order.
#include <array>
#include <cstdint>
#include <string_view>

#include "link/Commands.h"
#include "platform/Bytes.h"
#include "platform/Color.h"

namespace kx5 {

enum class ValueKind : std::uint8_t { Text, NotifyMatrix, OptionsRecord, TempSettings };

// One parameter as the link carries it, made from the fields it carries
// (ConfigFields.h): a text parameter is its one field; a record is named by its
// fields' key prefix ("OptionsRecord").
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

// The parameters in the order of their codes, read codes 4 to 84.
const std::array<ConfigParameter, kParameterCount>& ConfigCatalogue();
inline const std::array<ConfigParameter, kParameterCount>& kConfigCatalogue = ConfigCatalogue();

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

// A number field's text as a whole number: optional sign and decimal digits.
// Throws std::invalid_argument for anything else.
long long WholeNumber(std::string_view text);

// A number field's text as the byte it stands for: the decimal value reduced to
// its low 8 bits. Throws std::invalid_argument for a text that is no whole number.
std::uint8_t NumberFieldByte(std::string_view text);

}  // namespace kx5
