/*
 * Passes message boxes and file dialogs to the wrapped host, noting each as open before the call
 * and as answered after it, so report() can tell the two states apart even when asked during the
 * call.
 */
#include "app/ReportingHost.h"

namespace kx5 {

MsgAnswer ReportingHost::messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) {
  openBox_ = text;
  const MsgAnswer answer = inner_.messageBox(icon, text, buttons);
  openBox_.clear();
  lastBox_ = text;
  lastAnswer_ = answer == MsgAnswer::Yes ? "Tak" : answer == MsgAnswer::No ? "Nie" : "OK";
  return answer;
}

bool ReportingHost::executeFileDialog(FileDialog& dialog) {
  openDialog_ = dialog.kind == FileDialog::Kind::Save ? "save" : "open";
  const bool chosen = inner_.executeFileDialog(dialog);
  // A cancelled dialog leaves nothing after the tab: "save\t" as against "save\ta.txt" for a
  // chosen file.
  lastDialog_ = openDialog_ + "\t" + (chosen ? dialog.fileName : std::string());
  openDialog_.clear();
  return chosen;
}

std::string ReportingHost::report() const {
  std::string out;
  if (!openBox_.empty()) out += "BOX\topen\t" + openBox_ + "\n";
  if (!lastBox_.empty()) out += "BOX\tanswered\t" + lastBox_ + "\t" + lastAnswer_ + "\n";
  if (!openDialog_.empty()) out += "FILEDIALOG\topen\t" + openDialog_ + "\n";
  if (!lastDialog_.empty()) out += "FILEDIALOG\tchosen\t" + lastDialog_ + "\n";
  return out;
}

}  // namespace kx5
