#pragma once
// A host that records what the program showed and answers as the test scripts.
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "controls/Control.h"
#include "controls/ModalHost.h"
#include "support/VirtualLoop.h"

namespace kx5::test {

struct ShownMessage {
  Millis at;
  MsgIcon icon;
  std::string text;
  MsgButtons buttons;
};

class FakeHost : public ModalHost {
 public:
  // Each host has a data folder of its own, removed with it, so backups of one test never meet another's.
  explicit FakeHost(const VirtualLoop& loop) : loop_(loop) {
    static int made = 0;
    data = (std::filesystem::temp_directory_path() /
            ("kx5-test-data-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
               .string();
    ownData_ = data;
  }
  ~FakeHost() override {
    std::error_code ignored;
    std::filesystem::remove_all(ownData_, ignored);
  }
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  void beep() override { beeps.push_back(loop_.now()); }
  MsgAnswer messageBox(MsgIcon icon, const std::string& text, MsgButtons buttons) override {
    messages.push_back({loop_.now(), icon, text, buttons});
    if (!answers.empty()) {
      const auto answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return AsksYesOrNo(buttons) ? MsgAnswer::No : MsgAnswer::Ok;
  }
  LocalDateTime localTime() override {
    ++clockReadings;
    return clock;
  }

  // Runs the scripted user of a modal window, then closes it if the script did not.
  void showModal(Form& form) override {
    modals.push_back(form.name());
    form.setVisible(true);
    if (onModal) onModal(form);
    if (form.visible()) form.setVisible(false);
  }

  // Answers with the next scripted file name; an empty name cancels. None scripted: cancel.
  // A save dialog adds its default extension to a name without one, as the system's dialogs do.
  bool executeFileDialog(FileDialog& dialog) override {
    dialogs.push_back(dialog);
    if (fileAnswers.empty()) return false;
    const std::string answer = fileAnswers.front();
    fileAnswers.pop_front();
    if (answer.empty()) return false;
    dialog.fileName = answer;
    const bool bare = std::filesystem::path(answer).extension().empty();
    if (dialog.kind == FileDialog::Kind::Save && bare && !dialog.defaultExt.empty())
      dialog.fileName += "." + dialog.defaultExt;
    return true;
  }
  std::string documentsFolder() override { return documents; }
  std::string dataFolder() override { return data; }
  bool openFolder(const std::string& folder) override {
    openedFolders.push_back(folder);
    return true;
  }
  bool printerSetupDialog() override { return printerConfirms; }
  void printLines(const std::string& jobName, const std::vector<TextLine>& lines) override {
    printJobs.push_back({jobName, lines});
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
  }

  std::vector<Millis> beeps;
  std::vector<ShownMessage> messages;
  std::deque<MsgAnswer> answers;  // for boxes with Yes and No; "No" when none is scripted
  LocalDateTime clock;
  std::vector<std::string> modals;
  std::function<void(Form&)> onModal;
  std::vector<FileDialog> dialogs;      // as they were when shown
  std::deque<std::string> fileAnswers;  // "" cancels
  std::string documents = "/home/serwis/Dokumenty";
  std::string data;  // "" : a host without a data folder
  std::vector<std::string> openedFolders;
  bool printerConfirms = true;
  struct PrintJob {
    std::string name;
    std::vector<TextLine> lines;
  };
  std::vector<PrintJob> printJobs;
  int clockReadings = 0;

 private:
  const VirtualLoop& loop_;
  std::string ownData_;  // removed at the end, whatever a test pointed `data` at
};

}  // namespace kx5::test
