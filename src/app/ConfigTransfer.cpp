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
}  // namespace

void TMain::ApplyParameterReply(std::uint8_t code, const Bytes& data) {
  if (verifyReading_) return;  // the controls keep what was written; the verify compares
  config.ApplyParameterReply(code, data);
}

void TMain::ReadConfiguration() {
  engine.RunCommand(kTransferCommand, [this] {
    LastTransfer = {};
    // Held back behind another exchange that ended in the logged-out state: nothing to read from.
    if (!LoggedIn()) return;
    Icon_get.setEnabled(false);
    Icon_put.setEnabled(false);
    StatusDisplayOff();
    loop.processPendingEvents();
    ClearDifferenceMarks(config);  // the controls take the device's values now
    FormProgres.Start(kReadingCaption);
    PauseHalfSecond();
    for (const auto& entry : kConfigCatalogue) {
      engine.ResetTickCount();
      loop.sleep(kGapBeforeRequest);
      engine.SendFrame(entry.readCode, toBytes("T"));
      if (!engine.WaitForReply(kReadWait, entry.readCode)) {
        LastTransfer.unanswered = &entry;
        break;
      }
      LastTransfer.values.push_back(engine.ReplyData());
      // A short record changed nothing in the window: its controls do not hold the device's value.
      if (engine.ReplyData().size() < RecordSize(entry.kind)) LastTransfer.incomplete.push_back(&entry);
      FormProgres.Bar.setPosition(entry.readCode * kPercent / cmd::kLastParameterRead);
      if (entry.readCode == cmd::kLastParameterRead) {
        StatusDisplayOn();
        Icon_get.setEnabled(true);
        Icon_put.setEnabled(true);
      }
      loop.processPendingEvents();
    }
    FormProgres.Finish();
    LastTransfer.outcome = LastTransfer.unanswered           ? Outcome::NoAnswer
                           : LastTransfer.incomplete.empty() ? Outcome::Done
                                                             : Outcome::Incomplete;
    outcomes.Record(LastTransfer.outcome);
    // Only a whole configuration is kept: nothing is saved that the device did not send.
    if (LastTransfer.outcome == Outcome::Done) KeepReadBackup();
  });
}

void TMain::WriteConfiguration() {
  engine.RunCommand(kTransferCommand, [this] {
    LastTransfer = {};
    if (!LoggedIn()) return;
    Icon_get.setEnabled(false);
    Icon_put.setEnabled(false);
    StatusDisplayOff();
    FormProgres.Start(kWritingCaption);
    loop.processPendingEvents();
    PauseHalfSecond();
    auto end = [this] {
      FormProgres.Panel_bar.setVisible(false);
      if (LoggedIn()) {
        Icon_get.setEnabled(true);
        Icon_put.setEnabled(true);
        StatusDisplayOn();
      }
      FormProgres.Finish();
    };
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
      FormProgres.Bar.setPosition(FormProgres.Bar.position() + 1);
      config.SetConfirmed(entry);
    }
    ClearDifferenceMarks(config);
    bool same = true;
    if (!LastTransfer.unanswered && Weryfikacja1.checked()) same = VerifyWrite(LastTransfer.values);
    end();
    LastTransfer.outcome = LastTransfer.unanswered ? Outcome::NoAnswer
                           : same                  ? Outcome::Done
                                                   : Outcome::Differs;
    outcomes.Record(LastTransfer.outcome);
  });
}

}  // namespace kx5
