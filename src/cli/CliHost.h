#pragma once
// The host of the command-line tool: message boxes become lines on standard
// error, file dialogs answer with the file named on the command line, and
// modal windows are driven by the command that opened them.
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace kx5::cli {

class CliHost : public Host {
 public:
  CliHost(std::ostream& err, std::function<LocalDateTime()> clock) : err_(err), clock_(std::move(clock)) {}

  void beep() override {}
  MsgAnswer messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) override;
  LocalDateTime localTime() override { return clock_(); }
  void showModal(Form& form) override;
  bool executeFileDialog(FileDialog& dialog) override;
  std::string documentsFolder() override { return {}; }  // no dialog is shown
  std::string dataFolder() override { return dataFolderPath; }
  bool printerSetupDialog() override { return false; }
  void printLines(const std::string&, const std::vector<TextLine>&) override {}

  // Converts the UTF-8 texts for the terminal; identity by default.
  std::function<std::string(const std::string&)> toTerminal;
  // What the command scripts.
  std::deque<std::string> files;  // answers of the next file dialogs
  MsgAnswer yesNoAnswer = MsgAnswer::No;
  // Questions the command line has answered already (by an option given or not): not printed.
  std::map<std::string, MsgAnswer> answered;
  std::function<void(Form&)> onModal;
  bool quiet = false;          // information boxes are not printed
  std::string dataFolderPath;  // the window's data folder: the backups are shared with it

 private:
  std::ostream& err_;
  std::function<LocalDateTime()> clock_;
};

}  // namespace kx5::cli
