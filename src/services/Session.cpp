/*
 * Runs the conversation with the device over one serial port and keeps what it last learned: the
 * login state, the version and the latest status. Received frames reach handlers registered by
 * command, which store the data first and then tell the presenter, if one is set. Work started by
 * the port, the quiet-line parse or the timer passes through Guarded. StartTimer must precede
 * RestartTimer, which uses the timer unchecked.
 */
#include "services/Session.h"

#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "services/Messages.h"

namespace kx5 {

std::string PortFaultText(const std::string& port, const SerialPortError& error) {
  std::string text = kPortUnavailable;
  text += error.fault() == PortFault::Vanished ? "\nUtracono połączenie z portem " + port + "."
                                               : "\nNie można otworzyć portu " + port + ".";
  text += "\n\n";
#if defined(__linux__)
  text += error.fault() == PortFault::NoPermission ? kPortNoPermissionLinux : kPortChecks;
#else
  text += kPortChecks;
#endif
  // An empty system message adds no heading.
  if (*error.what()) text += std::string("\n\nKomunikat systemu: ") + error.what();
  return text;
}

// Tens raise the major number, which starts at 1: 2 gives "1.2" and 12 gives "2.2".
std::string VersionText(int version) {
  return "KX-5 v " + std::to_string(version / 10 + 1) + "." + std::to_string(version % 10);
}

Session::Session(EventLoop& loop, SerialPort& port, Host& host)
    : loop_(loop), port_(port), host_(host), link_(loop, port, host, *this) {
  // What escapes a receive or a quiet line's parse reaches the program's guard.
  auto receive = port_.onReceive;
  // The handler already on the port is copied into the lambda, since this assignment replaces it.
  port_.onReceive = [this, receive](const Bytes& bytes) { Guarded([&] { receive(bytes); }); };
  link_.assembler().runQuietParse = [this](const std::function<void()>& parse) { Guarded(parse); };
  port_.setBaudRate(kBaudRate);
  link_.dispatcher().Register(cmd::kLogin, [this](const Bytes& d) { ReceiveVersion(d); });
  link_.dispatcher().Register(cmd::kStatus, [this](const Bytes& d) { ReceiveStatus(d); });
}

Session::~Session() {
  // The callbacks capture this session, while the port belongs to the caller; neither port nor
  // timer may call into a destroyed object.
  port_.onReceive = nullptr;
  timer_.reset();
}

void Session::Guarded(const std::function<void()>& handler) {
  if (guard_)
    guard_(handler);
  else
    handler();
}

void Session::StartTimer() {
  timer_ = loop_.createTimer(kTick, [this] { Guarded([this] { Engine().TimerTimer(); }); });
  timer_->setEnabled(true);
}

void Session::RestartTimer() {
  timer_->setEnabled(false);
  timer_->setEnabled(true);
}

void Session::Open(const std::string& port) {
  // Stored before opening, so the name is known even if open throws.
  portName_ = port;
  port_.open(port);
}

void Session::RaiseLines() {
  simulated_ = port_.simulated();
  // A port without modem lines refuses them; the device does not need them.
  port_.setDtr(true);
  port_.setRts(true);
  Pause(kLinePause);
}

void Session::CloseLine() {
  Pause(kLinePause);
  // Tested after the pause, because events handled during it may already have closed the port.
  if (port_.isOpen()) port_.close();
}

Outcome Session::LogIn(const std::string& password) {
  Engine().SendFrame(cmd::kLogin, EncodeCp1250Lossy(password));
  if (!Engine().WaitForReply(kShortTimeout, cmd::kLogin)) return Outcome::NoAnswer;
  const Bytes& reply = Engine().ReplyData();
  // Only a reply starting with 'T' is a login; an empty one counts as a refusal, unlike a timeout.
  if (reply.empty() || reply[0] != 'T') return Outcome::PasswordRefused;
  MarkLoggedIn();
  return Outcome::Done;
}

Outcome Session::LogOut() {
  // Cleared before the frame goes out, so the session is logged out and polling is off even when
  // the result is NoAnswer.
  MarkLoggedOut();
  Engine().SendFrame(cmd::kLogout, toBytes("W"));
  return Engine().WaitForReply(kShortTimeout, cmd::kLogout) ? Outcome::Done : Outcome::NoAnswer;
}

void Session::MarkLoggedIn() {
  Engine().ResetTickCount();
  loggedIn_ = true;
  statusPollEnabled_ = true;
}

void Session::MarkLoggedOut() {
  loggedIn_ = false;
  statusPollEnabled_ = false;
  version_.reset();
}

// Sleeps in slices of at most kTick and handles events between them, so other handlers can run,
// and change the session, before this returns.
void Session::Pause(Millis duration) {
  for (Millis left = duration; left > Millis::zero(); left -= kTick) {
    loop_.sleep(std::min(left, kTick));
    loop_.processPendingEvents();
  }
}

void Session::Disconnect() {
  // Told first, while the port has not yet been closed here.
  if (presenter_) presenter_->LineClosing();
  CloseLine();
}

void Session::ShowLoggedOut() {
  MarkLoggedOut();
  if (presenter_) presenter_->LoggedOut();
}

void Session::ExchangeFailed(std::uint8_t awaited) {
  if (presenter_) presenter_->ExchangeFailed(awaited);
}

std::string Session::NoReplyAdvice(std::uint8_t awaited) const {
  // The login is the first exchange on a newly opened port: no answer there most often means
  // nothing is listening on it.
  if (awaited != cmd::kLogin) return {};
  return "Port " + portName_ + " jest otwarty, ale nic na nim nie odpowiada.\n\n" + kNoAnswerChecks;
}

void Session::CommandRefused(const std::string& name) {
  if (presenter_) presenter_->CommandRefused(name);
}

void Session::ReceiveVersion(const Bytes& data) {
  // Too short a reply or a byte below '0' leaves the version as it was. Bytes past '9' count on:
  // ':' gives 10, shown as "2.0".
  if (data.size() < 2 || data[1] < '0') return;
  version_ = data[1] - '0';
  if (presenter_) presenter_->VersionReceived(*version_);
}

void Session::ReceiveStatus(const Bytes& data) {
  // Value, time and count are all updated before the presenter is told, so it can read them from
  // the session.
  lastStatus_ = DecodeStatus(data);
  lastStatusTime_ = host_.localTime();
  ++statusReplies_;
  if (presenter_) presenter_->StatusReceived(lastStatus_);
}

}  // namespace kx5
