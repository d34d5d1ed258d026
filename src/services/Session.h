#pragma once
// One connection to the device: the line opened and closed with its pauses, the
// login and logout exchanges, the 100 ms timer that drives the request engine and
// its status poll, and the latest status reply as a value. It shows nothing: what
// a program makes of the session's events is its Presenter's.
//
// Threading: runs on the loop's thread. The operations are the bodies of user
// commands: the caller runs them inside RequestEngine::RunCommand.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "link/DeviceLink.h"
#include "platform/EventLoop.h"
#include "platform/Host.h"
#include "platform/SerialPort.h"
#include "services/Outcome.h"
#include "status/StatusRecord.h"

namespace kx5 {

// "Port COM niedostępny", what happened to which port, what to check (or how to get the
// rights to the port), and the system's own words last.
std::string PortFaultText(const std::string& port, const SerialPortError& error);

// "KX-5 v 1.2": the firmware version as the login's reply gives it.
std::string VersionText(int version);

class Session : public LinkOwner {
 public:
  static constexpr int kBaudRate = 4800;
  static constexpr Millis kTick{100};
  static constexpr Millis kLinePause{1000};  // after the port opens, before it closes

  // What the session tells the program around it; each call comes after the session's own
  // state has changed. The defaults show nothing.
  class Presenter {
   public:
    virtual ~Presenter() = default;
    // The engine's failure path: the line is about to close, after the session's pause.
    virtual void LineClosing() {}
    // Logged out by the engine's failure path (the session's state is logged out already).
    virtual void LoggedOut() {}
    virtual void ExchangeFailed(std::uint8_t /*awaited*/) {}
    virtual void CommandRefused(const std::string& /*name*/) {}
    virtual void VersionReceived(int /*version*/) {}
    virtual void StatusReceived(const StatusReply& /*status*/) {}
  };

  // Runs a handler of the loop (a receive, a tick, a quiet line's parse), so that the program
  // catches what escapes it; by default it runs the handler as it is.
  using Guard = std::function<void(const std::function<void()>&)>;

  Session(EventLoop& loop, SerialPort& port, Host& host);
  ~Session() override;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void SetPresenter(Presenter* presenter) { presenter_ = presenter; }
  void SetGuard(Guard guard) { guard_ = std::move(guard); }

  RequestEngine& Engine() { return link_.engine(); }
  DeviceLink& Link() { return link_; }
  EventLoop& Loop() { return loop_; }

  // The 100 ms timer of the engine's waits and of the status poll: started once, and anew.
  void StartTimer();
  void EnableTimer() { timer_->setEnabled(true); }
  void RestartTimer();

  // ---- The line ----
  // Opens `port` (throws SerialPortError); the name is kept for the advice when nothing answers.
  void Open(const std::string& port);
  bool PortOpen() const { return port_.isOpen(); }
  // The port has just opened: the modem lines raised, a one-second pause that handles events.
  void RaiseLines();
  // A pause, then the port closed, if it is open.
  void CloseLine();
  // The port opened last leads to the simulated device.
  bool Simulated() const { return simulated_; }
  const std::string& PortName() const { return portName_; }

  // ---- Login and logout ----
  // Sends the login and waits; Done (logged in), PasswordRefused, or NoAnswer (the engine's
  // failure path has run). The caller shows it.
  Outcome LogIn(const std::string& password);
  // Sends the logout and waits; Done or NoAnswer. The session is logged out either way.
  Outcome LogOut();
  void MarkLoggedIn();
  void MarkLoggedOut();
  // The status poll on or off (on only while logged in is it sent).
  void SetStatusPoll(bool on) { statusPollEnabled_ = on; }

  // ---- What the device sent ----
  const std::optional<int>& Version() const { return version_; }
  const StatusReply& LatestStatus() const { return lastStatus_; }
  const LocalDateTime& LatestStatusTime() const { return lastStatusTime_; }
  int StatusReplyCount() const { return statusReplies_; }

  // Pauses for `duration` in steps of one tick, handling the events due after each step.
  void Pause(Millis duration);

  // ---- LinkOwner ----
  bool LoggedIn() const override { return loggedIn_; }
  bool StatusPollEnabled() const override { return statusPollEnabled_; }
  void Disconnect() override;
  void ShowLoggedOut() override;
  void ExchangeFailed(std::uint8_t awaited) override;
  std::string NoReplyAdvice(std::uint8_t awaited) const override;
  void CommandRefused(const std::string& name) override;

 private:
  void Guarded(const std::function<void()>& handler);
  void ReceiveVersion(const Bytes& data);
  void ReceiveStatus(const Bytes& data);

  EventLoop& loop_;
  SerialPort& port_;
  Host& host_;
  DeviceLink link_;
  std::unique_ptr<Timer> timer_;
  Presenter* presenter_ = nullptr;
  Guard guard_;
  std::string portName_;
  bool simulated_ = false;
  bool loggedIn_ = false;
  bool statusPollEnabled_ = false;
  std::optional<int> version_;
  StatusReply lastStatus_;
  LocalDateTime lastStatusTime_;
  int statusReplies_ = 0;
};

}  // namespace kx5
