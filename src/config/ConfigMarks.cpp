// The marks of a comparison on the window's controls, apart from the comparison of
// values, so that a program without the window's controls links none of them.
#include "config/ConfigCompare.h"
#include "config/ConfigView.h"
#include "controls/Control.h"

namespace kx5 {

std::vector<Control*> ControlsOf(const ConfigView& view, const FieldDifference& d) {
  return {&view.control(d.meta->control)};
}

void ClearDifferenceMarks(ConfigView& view) {
  for (const FieldMeta& field : ConfigFields()) view.control(field.control).setDifferenceNote({});
}

void MarkDifferences(ConfigView& view, const std::vector<FieldDifference>& differences,
                     const std::string& where) {
  ClearDifferenceMarks(view);
  for (const FieldDifference& d : differences)
    for (Control* c : ControlsOf(view, d)) c->setDifferenceNote(where + ": " + ShownValue(d.actual));
}

}  // namespace kx5
