// Reading all 41 parameters from the device and writing them back.
#include <stdexcept>

#include "app/TMain.h"
#include "link/Commands.h"

namespace kx5 {

namespace {
constexpr char kTransferCommand[] = "configuration";  // one name: a second transfer meanwhile is dropped
constexpr char kReadingCaption[] = "Pobieram konfiguracje sterownika";
constexpr char kWritingCaption[] = "Wysyłam konfiguracje do nadajnika";
constexpr Millis kGapBeforeRequest{10};
constexpr int kPercent = 100;

Outcome OutcomeOf(const TMain::ConfigTransferReport& report) {
  return report.unanswered           ? Outcome::NoAnswer
         : report.incomplete.empty() ? Outcome::Done
                                     : Outcome::Incomplete;
}
}  // namespace

void TMain::ApplyParameterReply(std::uint8_t code, const Bytes& data) {
  if (readingApart_) return;  // the controls keep what they show; the verify or the backup takes the replies
  config.ApplyParameterReply(code, data);
}

TMain::ParameterRead TMain::ReadParameters(bool intoWindow) {
  // Reset however the pass ends, an exception from the port included: later replies reach the window.
  struct Apart {
    bool& flag;
    ~Apart() { flag = false; }
  } apart{readingApart_};
  readingApart_ = !intoWindow;
  ParameterRead read;
  for (const auto& entry : kConfigCatalogue) {
    engine.ResetTickCount();
    loop.sleep(kGapBeforeRequest);
    engine.SendFrame(entry.readCode, toBytes("T"));
    if (!engine.WaitForReply(kReadWait, entry.readCode)) {
      read.unanswered = &entry;
      break;
    }
    read.values.push_back(engine.ReplyData());
    // A short record changed nothing in the window: its controls do not hold the device's value.
    if (engine.ReplyData().size() < RecordSize(entry.kind)) read.incomplete.push_back(&entry);
    FormProgres.Bar.setPosition(entry.readCode * kPercent / cmd::kLastParameterRead);
    if (intoWindow && entry.readCode == cmd::kLastParameterRead) {
      StatusDisplayOn();
      EnableTransfer();
    }
    loop.processPendingEvents();
  }
  return read;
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
  LastTransfer.values = std::move(read.values);
  LastTransfer.unanswered = read.unanswered;
  LastTransfer.incomplete = std::move(read.incomplete);
  LastTransfer.outcome = OutcomeOf(LastTransfer);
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
    for (const auto& entry : kConfigCatalogue) {
      Bytes value;
      try {
        value = config.ParameterValue(entry);  // taken when its own step starts
      } catch (const std::invalid_argument&) {
        end();  // nothing of this step is sent; the handler reports why
        LastTransfer.outcome = Outcome::Failed;
        throw;
      }
      LastTransfer.values.push_back(value);
      if (!engine.SendAndWait(entry.writeCode, value, entry.writeWait)) {
        LastTransfer.unanswered = &entry;
        break;
      }
      configKnown_ = true;  // what the device held before is gone: no copy to offer any more
      FormProgres.Bar.setPosition(FormProgres.Bar.position() + 1);
      config.SetConfirmed(entry);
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
