#pragma once
// The host of the command-line tool: message boxes become lines on standard
// error. It shows no window and no dialog: kx5ctl's files come from its command
// line, and it asks no question.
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
  bool executeFileDialog(FileDialog&) override { return false; }
  std::string documentsFolder() override { return {}; }  // no dialog is shown
  std::string dataFolder() override { return dataFolderPath; }
  bool printerSetupDialog() override { return false; }
  void printLines(const std::string&, const std::vector<TextLine>&) override {}

  // Converts the UTF-8 texts for the terminal; identity by default.
  std::function<std::string(const std::string&)> toTerminal;
  std::string dataFolderPath;  // the window's data folder: the backups are shared with it

 private:
  std::ostream& err_;
  std::function<LocalDateTime()> clock_;
};

}  // namespace kx5::cli
