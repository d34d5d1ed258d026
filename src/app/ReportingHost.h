#pragma once
// A host around a program's own that tells what message box or file dialog is up and the last
// answer, for the tests that read a window's state back from outside (--state-file).
#include <string>
#include <vector>

#include "controls/ModalHost.h"

namespace kx5 {

class ReportingHost : public ModalHost {
 public:
  explicit ReportingHost(ModalHost& inner) : inner_(inner) {}
  void beep() override { inner_.beep(); }
  MsgAnswer messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) override;
  LocalDateTime localTime() override { return inner_.localTime(); }
  void showModal(Form& form) override { inner_.showModal(form); }
  bool executeFileDialog(FileDialog& dialog) override;
  std::string documentsFolder() override { return inner_.documentsFolder(); }
  std::string dataFolder() override { return inner_.dataFolder(); }
  bool openFolder(const std::string& folder) override { return inner_.openFolder(folder); }
  bool printerSetupDialog() override { return inner_.printerSetupDialog(); }
  void printLines(const std::string& jobName, const std::vector<TextLine>& lines) override {
    inner_.printLines(jobName, lines);
  }
  // One line each: "BOX\topen\tText", "BOX\tanswered\tText\tTak", "FILEDIALOG\topen\tsave",
  // "FILEDIALOG\tchosen\tsave\tFILE".
  std::string report() const;

 private:
  ModalHost& inner_;
  std::string openBox_, lastBox_, lastAnswer_, openDialog_, lastDialog_;
};

}  // namespace kx5
