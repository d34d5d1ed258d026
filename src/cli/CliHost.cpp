/*
 * Answers the window's dialogs without a user, from fields the running command sets beforehand.
 */
#include "cli/CliHost.h"

#include "controls/Control.h"

namespace kx5::cli {

MsgAnswer CliHost::messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) {
  // The lookup needs the exact text, before terminal conversion; other button sets ignore it.
  if (const auto it = answered.find(text); buttons == MsgButtons::YesNo && it != answered.end())
    return it->second;
  if (!(quiet && icon == MsgIcon::Information)) err_ << (toTerminal ? toTerminal(text) : text) << '\n';
  return AsksYesOrNo(buttons) ? yesNoAnswer : MsgAnswer::Ok;
}

void CliHost::showModal(Form& form) {
  form.setVisible(true);
  if (onModal) onModal(form);
  form.setVisible(false);
}

// Each name serves one dialog; once the queue is empty, fileName stays untouched.
bool CliHost::executeFileDialog(FileDialog& dialog) {
  if (files.empty()) return false;
  dialog.fileName = files.front();
  files.pop_front();
  return true;
}

}  // namespace kx5::cli
