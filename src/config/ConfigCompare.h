#pragma once
// Field-by-field comparison of two configurations, by the field table: what a
// read takes into the window is compared (a text up to its first zero byte, of a
// record the bits a read takes in), and each difference is named by its field's
// key (for files of kx5ctl and JSON) and label (for people). One routine serves
// the verify after a write, a file against the window and a file against a file.
#include <string>
#include <vector>

#include "config/ConfigCatalogue.h"
#include "config/ConfigCodec.h"
#include "config/ConfigFields.h"
#include "config/Configuration.h"

namespace kx5 {

class Control;
class ConfigView;

struct FieldDifference {
  const ConfigParameter* entry = nullptr;  // the parameter that carries the field
  const FieldMeta* meta = nullptr;
  std::string field;             // its key: "Phone1", "OptionsRecord.SmsLimit", "NotifyMatrix.SmsIN3.Phone2"
  std::string expected, actual;  // both values for people; "(brak)" for a value that is not there
};

// What `actual` holds differently from `expected`.
std::vector<FieldDifference> CompareConfigurations(const Configuration& expected,
                                                   const Configuration& actual);
// The same for two sets of the 41 parameter values (as a write sends them and a
// read receives them; both hold kParameterCount values). A record shorter than
// its length differs in every field it carries.
std::vector<FieldDifference> CompareParameters(const ParameterImage& expected, const ParameterImage& actual);

// The control that shows a difference's field.
std::vector<Control*> ControlsOf(const ConfigView& view, const FieldDifference& difference);

// Marks each difference on its control with "`where`: value" (the other side's
// value: the device's, the file's), after clearing every earlier mark.
void MarkDifferences(ConfigView& view, const std::vector<FieldDifference>& differences,
                     const std::string& where);
void ClearDifferenceMarks(ConfigView& view);

// One line per difference: "label: expected | actual".
std::string DifferenceList(const std::vector<FieldDifference>& differences);
// A compared value as the messages show it: "(pusty)" for an empty one.
std::string ShownValue(const std::string& value);

}  // namespace kx5
