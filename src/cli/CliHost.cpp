#include "cli/CliHost.h"

namespace kx5::cli {

MsgAnswer CliHost::messageBox(MsgIcon, const std::string& text, MsgButtons buttons) {
  err_ << (toTerminal ? toTerminal(text) : text) << '\n';
  // No question is put: what is decided is decided on the command line.
  return AsksYesOrNo(buttons) ? MsgAnswer::No : MsgAnswer::Ok;
}

}  // namespace kx5::cli
