#include "app/TMain.h"
#include "eventlog/LogFormat.h"
#include "link/Commands.h"

namespace kx5 {

void TMain::ButtonPobierzClick() {
  engine.RunCommand("log download", [this] {
    EnterState(WindowState::Downloading);
    log.lines.Clear();
    log.ResetDownload();
    StatusDisplayOff();
    log.TempBar.setPosition(0);
    logDownload.Request();
  });
}

void TMain::ApplyLogIdleControls() {
  // What the download took is back, the configuration's icons included; a stray end of a log
  // during a configuration transfer gives back nothing the transfer holds.
  if (transferring_) return;
  EnterState(WindowState::LoggedIn);
  EnableTransfer();
}

void TMain::StopLogTransfer() {
  // The stop request itself goes out with the next record that arrives.
  logDownload.Stop();
  ApplyLogIdleControls();
  loop.processPendingEvents();
}

void TMain::LogHeaderReceived(const LogHeader& header) {
  // Only a header that opens the view heads the exported log; a stray one lands amid other lines.
  if (log.lines.empty()) {
    log.downloadHeader.clear();
    for (const auto& line : header.lines) log.downloadHeader.push_back(line.text);
  }
  for (const auto& line : header.lines) AppendLogLine(log.lines, line.text, line.color);
  log.TempBar.setMaximum(header.gaugeMaximum);
  log.recordsAnnounced = logDownload.Log().announced;
}

void TMain::LogRecordReceived(const std::optional<EventRecord>& record) {
  // A short record has no line, but it is still a record of the stream.
  log.recordsReceived = logDownload.Log().received;
  log.noteShown = false;  // a note above this record no longer ends the view
  if (record) {
    log.records.push_back(*record);
    if (const auto line = FormatEventLine(*record)) AppendLogLine(log.lines, line->text, line->color);
  }
  log.lines.CaretToEnd();
  log.TempBar.setPosition(log.TempBar.position() + static_cast<int>(kEventRecordSize));
}

void TMain::LogEnded() {
  // Fewer records than the header announced: some were lost on the way.
  outcomes.Record(logDownload.EndOutcome());
  log.downloadEnded = true;
  log.lines.AppendInCurrentColor(kLogEndLine);
  ShowPartialLogNote();
  StatusDisplayOn();
  log.TempBar.setPosition(log.TempBar.maximum());
  ApplyLogIdleControls();
  loop.processPendingEvents();
}

void TMain::LogStopReceived() {
  log.ButtonSTOP.setEnabled(false);
  log.ButtonPobierz.setEnabled(true);
  StatusDisplayOn();
  ShowPartialLogNote();
}

void TMain::ShowPartialLogNote() {
  if (log.noteShown || !log.Partial()) return;
  // The view is what the text file, the print and the report hold: the note goes there too.
  AppendLogLine(log.lines, " " + log.PartialNote(), clRed);
  log.noteShown = true;
}

}  // namespace kx5
