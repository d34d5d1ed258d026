#pragma once
// The event log's download as a service of the session: the request, the header,
// the records the device streams on its own, their end or the stop, kept as a
// value (DownloadedLog). Logged out no download runs: what the device still
// streams after a logout or a failed request is not taken.
#include <cstdint>
#include <optional>

#include "eventlog/DownloadedLog.h"
#include "eventlog/EventRecord.h"
#include "eventlog/LogFormat.h"
#include "platform/Host.h"
#include "services/Outcome.h"
#include "services/Session.h"

namespace kx5 {

class LogDownload {
 public:
  // Told of each reply after the download's value has taken it.
  class Presenter {
   public:
    virtual ~Presenter() = default;
    virtual void LogHeaderReceived(const LogHeader& /*header*/) {}
    virtual void LogRecordReceived(const std::optional<EventRecord>& /*record*/) {}
    virtual void LogEnded() {}
    virtual void LogStopReceived() {}
  };

  static constexpr Millis kPauseBeforeRequest{1100};

  // `clock` dates the header ("Odczyt: ...").
  LogDownload(Session& session, Host& clock);
  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }

  // The body of the download command: the latest download forgotten, a pause that
  // handles events, the request and the wait for its header.
  void Request();
  // Asks the device to stop: the stop request goes out with the next record that arrives.
  void Stop() { stopped_ = true; }
  // No download runs.
  bool Stopped() const { return stopped_; }
  // Forgets the latest download.
  void Forget() { log_ = {}; }

  const DownloadedLog& Log() const { return log_; }
  // Done when the end came with every record announced, Incomplete when fewer came.
  Outcome EndOutcome() const { return log_.received < log_.announced ? Outcome::Incomplete : Outcome::Done; }
  // The header's gauge maximum and the position the records have reached.
  int GaugeMaximum() const { return gaugeMaximum_; }
  // Replies that brought something (a header, a record, the end), for a watch of a silent device.
  int Activity() const { return activity_; }

 private:
  void Header(const Bytes& data);
  void Record(const Bytes& data);
  void End();

  Session& session_;
  Host& clock_;
  Presenter* presenter_ = nullptr;
  DownloadedLog log_;
  bool stopped_ = true;
  int gaugeMaximum_ = 0;
  int activity_ = 0;
};

}  // namespace kx5
