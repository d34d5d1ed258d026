#include "cli/CliHost.h"

#include <algorithm>

#include "app/Control.h"

namespace kx5::cli {

MsgAnswer CliHost::messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) {
  shown.push_back(text);
  if (icon == MsgIcon::Error) ++errorsShown;
  if (!(quiet && icon == MsgIcon::Information)) err_ << (toTerminal ? toTerminal(text) : text) << '\n';
  return buttons == MsgButtons::YesNo ? yesNoAnswer : MsgAnswer::Ok;
}

void CliHost::showModal(Form& form) {
  form.setVisible(true);
  if (onModal) onModal(form);
  form.setVisible(false);
}

bool CliHost::executeFileDialog(FileDialog& dialog) {
  if (files.empty()) return false;
  dialog.fileName = files.front();
  files.pop_front();
  return true;
}

bool CliHost::saw(const std::string& text) const {
  return std::find(shown.begin(), shown.end(), text) != shown.end();
}

bool CliHost::sawStarting(const std::string& text) const {
  return std::any_of(shown.begin(), shown.end(), [&](const std::string& s) { return s.starts_with(text); });
}

}  // namespace kx5::cli
