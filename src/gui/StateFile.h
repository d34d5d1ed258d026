#pragma once
// The window's state read back from its widgets, beside what the model holds, written to a file
// twice a second (--state-file): what the tests under a real display read after each step, in the
// form the Windows window writes, so that the two windows can be compared step by step.
// Lines: "SAME|DIFF <tab> Form.Control <tab> what <tab> model [<tab> shown]", "RECT <tab> Form.Control
// <tab> x y w h" (screen pixels), "BOX open|answered ...", "FILEDIALOG open|chosen ...".
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/ReportingHost.h"
#include "gui/FormView.h"

namespace kx5 {

class LogView;

// Every bound control of the view, as its widget shows it.
std::string FormStateReport(const FormView& view);

// Writes the views' state, the log's and the host's to `file` every half second, in one step.
class StateFileWriter {
 public:
  StateFileWriter(std::string file, std::vector<const FormView*> views, const LogView& log,
                  const ReportingHost& host);

 private:
  void write();
  std::string file_;
  std::vector<const FormView*> views_;
  const LogView& log_;
  const ReportingHost& host_;
  QTimer timer_;
};

}  // namespace kx5
