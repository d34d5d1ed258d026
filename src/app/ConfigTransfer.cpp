// Reading all 41 parameters from the device and writing them back.
#include <stdexcept>

#include "app/TMain.h"
#include "link/Commands.h"

namespace kx5 {

namespace {
constexpr const char* kTransferCommand = ConfigTransfer::kCommand;
constexpr char kReadingCaption[] = "Pobieram konfiguracje sterownika";
constexpr char kWritingCaption[] = "Wysyłam konfiguracje do nadajnika";
}  // namespace

void TMain::ApplyParameterReply(std::uint8_t code, const Bytes& data) {
  if (readingApart_) return;  // the controls keep what they show; the verify or the backup takes the replies
  config.ApplyParameterReply(code, data);
}

ParameterRead TMain::ReadParameters(bool intoWindow) {
  // Reset however the pass ends, an exception from the port included: later replies reach the window.
  struct Apart {
    bool& flag;
    ~Apart() { flag = false; }
  } apart{readingApart_};
  readingApart_ = !intoWindow;
  // A short record changes nothing in the window: its controls do not hold the device's value.
  return transfer.Read([&](const ConfigParameter& entry, int percent) {
    FormProgres.Bar.setPosition(percent);
    if (intoWindow && entry.readCode == cmd::kLastParameterRead) {
      StatusDisplayOn();
      EnableTransfer();
    }
  });
}

void TMain::ReadConfiguration() {
  engine.RunCommand(kTransferCommand, [this] { ReadIntoWindow(); });
}

void TMain::ReadIntoWindow() {
  LastTransfer = {};
  // Held back behind another exchange that ended in the logged-out state: nothing to read from.
  if (!LoggedIn()) return;
  EnterState(WindowState::Transferring);
  StatusDisplayOff();
  loop.processPendingEvents();
  ClearDifferenceMarks(config);  // the controls take the device's values now
  FormProgres.Start(kReadingCaption);
  Pause(kPauseBeforeTransfer);
  ParameterRead read = ReadParameters(true);
  FormProgres.Finish();
  EndTransfer();
  LastTransfer.outcome = read.outcome();
  LastTransfer.values = std::move(read.values);
  LastTransfer.unanswered = read.unanswered;
  LastTransfer.incomplete = std::move(read.incomplete);
  outcomes.Record(LastTransfer.outcome);
  // Only a whole configuration is kept: nothing is saved that the device did not send.
  if (LastTransfer.outcome != Outcome::Done) return;
  configKnown_ = true;
  KeepReadBackup();
}

void TMain::WriteConfiguration() {
  engine.RunCommand(kTransferCommand, [this] {
    LastTransfer = {};
    if (!LoggedIn()) return;
    EnterState(WindowState::Transferring);
    StatusDisplayOff();
    auto end = [this] {
      FormProgres.Panel_bar.setVisible(false);
      EndTransfer();
      if (LoggedIn()) {
        EnableTransfer();
        StatusDisplayOn();
      }
      FormProgres.Finish();
    };
    if (!configKnown_ && !BackupBeforeWrite()) {
      end();
      return;
    }
    LastTransfer.step = ConfigTransferReport::Step::Write;
    FormProgres.Start(kWritingCaption);
    loop.processPendingEvents();
    Pause(kPauseBeforeTransfer);
    try {
      LastTransfer.unanswered = transfer.Write(
          [this](const ConfigParameter& entry) { return config.ParameterValue(entry); },
          [this](const ConfigParameter& entry) {
            configKnown_ = true;  // what the device held before is gone: no copy to offer any more
            FormProgres.Bar.setPosition(FormProgres.Bar.position() + 1);
            config.SetConfirmed(entry);
          },
          LastTransfer.values);
    } catch (const std::invalid_argument&) {
      end();  // nothing of this step is sent; the handler reports why
      LastTransfer.outcome = Outcome::Failed;
      throw;
    }
    ClearDifferenceMarks(config);
    Outcome verified = Outcome::Done;
    if (!LastTransfer.unanswered && Weryfikacja1.checked()) verified = VerifyWrite(LastTransfer.values);
    end();
    LastTransfer.outcome = LastTransfer.unanswered ? Outcome::NoAnswer : verified;
    outcomes.Record(LastTransfer.outcome);
  });
}

}  // namespace kx5
