#include "services/LogDownload.h"

#include "link/Commands.h"

namespace kx5 {

LogDownload::LogDownload(Session& session, Host& clock) : session_(session), clock_(clock) {
  auto& dispatcher = session_.Link().dispatcher();
  dispatcher.Register(cmd::kLogRequest, [this](const Bytes& d) {
    if (session_.LoggedIn()) Header(d);
  });
  dispatcher.Register(cmd::kLogRecord, [this](const Bytes& d) {
    if (session_.LoggedIn()) Record(d);
  });
  dispatcher.Register(cmd::kLogEnd, [this](const Bytes&) {
    if (session_.LoggedIn()) End();
  });
  dispatcher.Register(cmd::kLogStop, [this](const Bytes&) {
    if (session_.LoggedIn() && presenter_) presenter_->LogStopReceived();
  });
}

void LogDownload::Request() {
  stopped_ = false;
  log_ = {};
  session_.Pause(kPauseBeforeRequest);
  RequestEngine& engine = session_.Engine();
  engine.SendFrame(cmd::kLogRequest, toBytes("h"));
  if (engine.WaitForReply(kLongTimeout, cmd::kLogRequest)) session_.Loop().processPendingEvents();
}

void LogDownload::Header(const Bytes& data) {
  if (data.size() < kLogHeaderSize) return;  // no size to show; the wait still ends
  const LogHeader header = FormatLogHeader(data, clock_.localTime());
  ++activity_;
  // Only the first header of a download heads it; a stray one is no new count either.
  if (log_.header.empty() && log_.records.empty() && log_.received == 0)
    for (const auto& line : header.lines) log_.header.push_back(line.text);
  gaugeMaximum_ = header.gaugeMaximum;
  if (log_.announced < 0) log_.announced = header.recordCount;
  if (presenter_) presenter_->LogHeaderReceived(header);
}

void LogDownload::Record(const Bytes& data) {
  // A short record has no line, but it is still a record of the stream.
  ++log_.received;
  ++activity_;
  const auto record = DecodeEventRecord(data);
  if (record) log_.records.push_back(*record);
  if (presenter_) presenter_->LogRecordReceived(record);
  if (stopped_) session_.Engine().SendFrame(cmd::kLogStop, toBytes("x"));
}

void LogDownload::End() {
  log_.ended = true;
  ++activity_;
  stopped_ = true;
  if (presenter_) presenter_->LogEnded();
}

}  // namespace kx5
