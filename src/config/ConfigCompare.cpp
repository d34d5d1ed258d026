/*
 * Compares configurations by walking the field table, so differences come out in the table's
 * order. Both routes cut texts as a read does and build their entries through the same helper; the
 * route over raw parameter values also keeps track of records too short to decode.
 */
#include "config/ConfigCompare.h"

#include <set>
#include <stdexcept>

namespace kx5 {

namespace {

constexpr char kMissing[] = "(brak)";
constexpr char kEmpty[] = "(pusty)";

// A value for people: an empty text says that it is empty.

FieldValue AsRead(const FieldMeta& field, const Configuration& config) {
  // Bytes from the first zero on do not count: "OK" and "OK" with a zero and leftovers after it
  // are equal.
  FieldValue v = field.get(config);
  if (field.kind == FieldKind::Text) v.text = ShownText(v.text);
  return v;
}

FieldDifference Difference(const FieldMeta& field, std::string expected, std::string actual) {
  return {FindParameter(field.device.readCode), &field, field.key, std::move(expected), std::move(actual)};
}

}  // namespace

std::vector<FieldDifference> CompareConfigurations(const Configuration& expected,
                                                   const Configuration& actual) {
  std::vector<FieldDifference> out;
  for (const FieldMeta& field : ConfigFields()) {
    const FieldValue a = AsRead(field, expected), b = AsRead(field, actual);
    if (a != b) out.push_back(Difference(field, field.show(a), field.show(b)));
  }
  return out;
}

std::vector<FieldDifference> CompareParameters(const ParameterImage& expected, const ParameterImage& actual) {
  if (expected.size() != kParameterCount || actual.size() != kParameterCount)
    throw std::logic_error("a configuration image holds 41 values");
  Configuration a, b;
  // Read codes of the records that came short on each side; their fields in `a` and `b` are mere
  // defaults.
  std::set<std::uint8_t> missingA, missingB;
  for (std::size_t i = 0; i < kParameterCount; ++i) {
    const ConfigParameter& entry = kConfigCatalogue[i];
    if (!DecodeParameter(a, entry, expected[i])) missingA.insert(entry.readCode);
    if (!DecodeParameter(b, entry, actual[i])) missingB.insert(entry.readCode);
  }
  std::vector<FieldDifference> out;
  for (const FieldMeta& field : ConfigFields()) {
    const bool hasA = !missingA.count(field.device.readCode), hasB = !missingB.count(field.device.readCode);
    // Absent on both sides is no difference. Absent on one side is, even where the other side's
    // value happens to equal the default.
    if (!hasA && !hasB) continue;
    const FieldValue va = AsRead(field, a), vb = AsRead(field, b);
    if (hasA && hasB && va == vb) continue;
    out.push_back(Difference(field, hasA ? field.show(va) : kMissing, hasB ? field.show(vb) : kMissing));
  }
  return out;
}

std::string ShownValue(const std::string& value) { return value.empty() ? kEmpty : value; }

// A difference without a field description is named by its key instead of its label.
std::string DifferenceList(const std::vector<FieldDifference>& differences) {
  std::string text;
  for (const FieldDifference& d : differences)
    text += (d.meta ? d.meta->label : d.field) + ": " + ShownValue(d.expected) + " | " +
            ShownValue(d.actual) + "\n";
  return text;
}

}  // namespace kx5
