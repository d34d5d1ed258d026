/*
 * Derives the parameter list from the field table and reads number texts. The list is built once,
 * on first use, and a table that does not fill it exactly ends in std::logic_error. Lookups then
 * hand out pointers into that one array.
 */
#include "config/ConfigCatalogue.h"

#include <stdexcept>
#include <string>

#include "config/ConfigFields.h"

namespace kx5 {

namespace {
ValueKind KindOf(std::uint8_t readCode) {
  switch (readCode) {
    case kMatrixCode:
      return ValueKind::NotifyMatrix;
    case kOptionsCode:
      return ValueKind::OptionsRecord;
    case kTempSettingsCode:
      return ValueKind::TempSettings;
    default:
      return ValueKind::Text;
  }
}
}  // namespace

const std::array<ConfigParameter, kParameterCount>& ConfigCatalogue() {
  // The field table must not ask for this catalogue while it builds its rows: the two
  // initialisations would enter each other.
  static const auto catalogue = [] {
    std::array<ConfigParameter, kParameterCount> out{};
    std::size_t n = 0;
    // Read codes are even: 4, 6, up to 84 make 41 entries, and the write code is the read code
    // plus one.
    for (int code = cmd::kFirstParameterRead; code <= cmd::kLastParameterRead; code += 2) {
      const auto read = static_cast<std::uint8_t>(code);
      const auto fields = FieldsOfParameter(read);
      if (fields.empty() || n == out.size())
        throw std::logic_error("no field for parameter " + std::to_string(code));
      const FieldMeta& first = *fields.front();
      const ValueKind kind = KindOf(read);
      const bool text = kind == ValueKind::Text;
      // The entry's string views point into the field table's strings, which live as long as the
      // program. "OptionsRecord.SmsLimit" is cut at its dot to "OptionsRecord".
      const std::string_view key = first.key;
      out[n++] = {read,
                  static_cast<std::uint8_t>(read + 1),
                  text ? key : key.substr(0, key.find('.')),
                  text ? std::string_view(first.control) : std::string_view(),
                  kind,
                  text ? first.maxLength : 0,
                  text ? first.confirmed : clWindow,
                  first.writeWait};
    }
    if (n != out.size()) throw std::logic_error("parameters missing from the field table");
    return out;
  }();
  return catalogue;
}

const ConfigParameter* FindParameter(std::uint8_t readCode) {
  for (const auto& entry : kConfigCatalogue)
    if (entry.readCode == readCode) return &entry;
  return nullptr;
}

namespace {
[[noreturn]] void NotWholeNumber(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' nie jest liczbą całkowitą");
}
}  // namespace

long long WholeNumber(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  // A sign alone, like an empty text, leaves no digit and is refused below.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) NotWholeNumber(text);
  long long value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    // Beyond ten digits the value no longer fits a whole number of the field.
    if (c < '0' || c > '9' || value > 999'999'999) NotWholeNumber(text);
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::uint8_t NumberFieldByte(std::string_view text) {
  // "300" gives 44 and "-1" gives 255.
  return static_cast<std::uint8_t>(WholeNumber(text) & 0xFF);
}

}  // namespace kx5
