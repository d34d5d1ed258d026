#pragma once
// Field-by-field comparison of two configurations held as the 41 parameter
// values (catalogue order, each as a write sends it and a read receives it).
// One routine serves the verify after a write, a file against the window and a
// file against a file; the fields are named after the catalogue.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/ConfigCatalogue.h"
#include "platform/Bytes.h"

namespace kx5 {

class Control;
class ConfigView;

// The 41 values in catalogue order.
using ParameterImage = std::vector<Bytes>;

struct FieldDifference {
  const ConfigParameter* entry = nullptr;
  std::string field;  // "Phone1", or the record's part: "OptionsRecord.SmsLimit", "NotifyMatrix.SmsIN3"
  std::string expected, actual;  // both values for people; "(brak)" for a value that is not there
  std::size_t byte = 0;          // the part's byte in the record; 0 for a text
  std::uint8_t bits = 0;         // the differing bits of that byte, those the read takes in only
};

// What `actual` holds differently from `expected`. Only what a read takes into
// the window is compared: a text up to its first zero byte, of the options flags
// the two bits read; a record shorter than its length differs in every part.
// Both images hold kParameterCount values.
std::vector<FieldDifference> CompareParameters(const ParameterImage& expected, const ParameterImage& actual);

// The controls that show a difference's field: the edit of a text, the boxes of
// the differing bits, the field of a record's byte.
std::vector<Control*> ControlsOf(const ConfigView& view, const FieldDifference& difference);

// Marks each difference on its controls with "`where`: value" (the other side's
// value: the device's, the file's), after clearing every earlier mark.
void MarkDifferences(ConfigView& view, const std::vector<FieldDifference>& differences,
                     const std::string& where);
void ClearDifferenceMarks(ConfigView& view);

// One line per difference: "field: expected | actual".
std::string DifferenceList(const std::vector<FieldDifference>& differences);

}  // namespace kx5
