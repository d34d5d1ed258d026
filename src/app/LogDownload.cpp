#include "app/TMain.h"
#include "eventlog/LogFormat.h"
#include "link/Commands.h"

namespace kx5 {

namespace {
constexpr Millis kPauseBeforeRequest{1100};
}  // namespace

void TMain::ButtonPobierzClick() {
  engine.RunCommand("log download", [this] {
    EnterState(WindowState::Downloading);
    LogStopFlag = false;
    log.lines.Clear();
    log.ResetDownload();
    StatusDisplayOff();
    log.TempBar.setPosition(0);
    Pause(kPauseBeforeRequest);
    engine.SendFrame(cmd::kLogRequest, toBytes("h"));
    if (engine.WaitForReply(kLongTimeout, cmd::kLogRequest)) loop.processPendingEvents();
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
  LogStopFlag = true;
  ApplyLogIdleControls();
  loop.processPendingEvents();
}

void TMain::LogHeaderReceived(const Bytes& data) {
  if (data.size() < kLogHeaderSize) return;  // no size to show; the wait still ends
  const LogHeader header = FormatLogHeader(data, host.localTime());
  // Only a header that opens the view heads the exported log; a stray one lands amid other lines.
  if (log.lines.empty()) {
    log.downloadHeader.clear();
    for (const auto& line : header.lines) log.downloadHeader.push_back(line.text);
  }
  for (const auto& line : header.lines) AppendLogLine(log.lines, line.text, line.color);
  log.TempBar.setMaximum(header.gaugeMaximum);
  if (log.recordsAnnounced < 0) log.recordsAnnounced = header.recordCount;
}

void TMain::LogRecordReceived(const Bytes& data) {
  // A short record has no line, but it is still a record of the stream.
  ++log.recordsReceived;
  log.noteShown = false;  // a note above this record no longer ends the view
  if (const auto record = DecodeEventRecord(data)) {
    log.records.push_back(*record);
    if (const auto line = FormatEventLine(*record)) AppendLogLine(log.lines, line->text, line->color);
  }
  log.lines.CaretToEnd();
  log.TempBar.setPosition(log.TempBar.position() + static_cast<int>(kEventRecordSize));
  if (LogStopFlag) engine.SendFrame(cmd::kLogStop, toBytes("x"));
}

void TMain::LogEndReceived(const Bytes&) {
  // Fewer records than the header announced: some were lost on the way.
  outcomes.Record(log.recordsReceived < log.recordsAnnounced ? Outcome::Incomplete : Outcome::Done);
  log.downloadEnded = true;
  log.lines.AppendInCurrentColor(kLogEndLine);
  ShowPartialLogNote();
  StatusDisplayOn();
  log.TempBar.setPosition(log.TempBar.maximum());
  LogStopFlag = true;
  ApplyLogIdleControls();
  loop.processPendingEvents();
}

void TMain::LogStoppedReceived(const Bytes&) {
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
