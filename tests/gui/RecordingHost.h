#pragma once
// A host for the window tests: records messages and modal windows instead of
// showing them, so that nothing waits for a user.
#include <string>
#include <vector>

#include "controls/Control.h"
#include "controls/ModalHost.h"

namespace kx5::test {

struct RecordingHost : ModalHost {
  void beep() override { ++beeps; }
  MsgAnswer messageBox(MsgIcon, const std::string& text, MsgButtons buttons) override {
    messages.push_back(text);
    return AsksYesOrNo(buttons) ? MsgAnswer::No : MsgAnswer::Ok;
  }
  LocalDateTime localTime() override { return {}; }
  void showModal(Form& form) override {
    modals.push_back(form.name());
    form.setVisible(true);
    form.setVisible(false);
  }
  bool executeFileDialog(FileDialog&) override { return false; }
  std::string documentsFolder() override { return {}; }
  bool printerSetupDialog() override { return false; }
  void printLines(const std::string&, const std::vector<TextLine>&) override {}

  int beeps = 0;
  std::vector<std::string> messages;
  std::vector<std::string> modals;
};

}  // namespace kx5::test
