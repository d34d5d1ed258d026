#include "link/RequestEngine.h"

#include <algorithm>

#include "link/Commands.h"
#include "link/Frame.h"
#include "platform/EventLoop.h"
#include "platform/Host.h"
#include "platform/SerialPort.h"

namespace kx5 {

void RequestEngine::write(const Bytes& frame) {
  // A closed port takes nothing; the wait then runs out and reports it.
  if (port_.isOpen()) port_.write(frame);
}

void RequestEngine::SendFrame(std::uint8_t code, const Bytes& data) {
  busy_ = true;
  lastFrame_ = BuildFrame(code, data);
  replyType_ = 0;
  replyData_.clear();
  write(lastFrame_);
  busy_ = false;
  tickCount_ = 0;
}

bool RequestEngine::SendAndWait(std::uint8_t code, const Bytes& data, std::uint16_t timeout) {
  busy_ = true;
  lastFrame_ = BuildFrame(code, data);
  replyType_ = 0;
  replyData_.clear();
  write(lastFrame_);
  const bool result = WaitForReply(timeout, code);
  loop_.sleep(kGapAfterExchange);
  return result;
}

void RequestEngine::RecordReply(std::uint8_t type, const Bytes& data) {
  replyType_ = type;
  replyData_ = data;
  for (Wait* wait : waits_) {
    if (!wait->byAck && !wait->arrived && wait->awaited == type) {
      wait->arrived = true;
      wait->data = data;
    }
  }
}

bool RequestEngine::WaitForReply(std::uint16_t timeout, std::uint8_t awaited) {
  Wait wait{awaited, timeout, timeout, kResends, lastFrame_, false, false, {}};
  // A reply recorded since the last send counts, as the wait's first look would see it.
  if (replyType_ == awaited) {
    wait.arrived = true;
    wait.data = replyData_;
  }
  waits_.push_back(&wait);
  bool result = false;
  try {
    if (onWaitStarted) onWaitStarted();
    for (;;) {
      if (!wait.arrived) loop_.waitForEvents();
      if (wait.arrived) {
        result = true;
        break;
      }
      if (wait.abandoned) break;  // an inner exchange failed and closed the link
      if (wait.ticksLeft > 0) continue;
      if (wait.resendsLeft > 0) {
        --wait.resendsLeft;
        wait.ticksLeft = wait.timeout;
        write(wait.frame);
        loop_.processPendingEvents();
        continue;
      }
      failFinally(wait);
      break;
    }
  } catch (...) {
    waits_.erase(std::find(waits_.begin(), waits_.end(), &wait));
    busy_ = false;
    tickCount_ = 0;
    throw;
  }
  waits_.erase(std::find(waits_.begin(), waits_.end(), &wait));
  if (result) {
    replyType_ = awaited;
    replyData_ = wait.data;
  }
  busy_ = false;
  tickCount_ = 0;
  if (!ExchangePending()) runHeldBackCommands();
  return result;
}

bool RequestEngine::WaitForAck(std::uint8_t ack, std::uint16_t timeout, int& resendsLeft) {
  Wait wait{ack, timeout, timeout, 0, lastFrame_, false, false, {}, true};
  waits_.push_back(&wait);
  struct Leave {
    std::vector<Wait*>& waits;
    Wait* wait;
    ~Leave() { waits.erase(std::find(waits.begin(), waits.end(), wait)); }
  } leave{waits_, &wait};
  // The latest receive event decides: a lone ack followed by another event is no answer.
  while (rxChar_ != ack) {
    loop_.waitForEvents();
    if (rxChar_ == ack) break;
    if (wait.abandoned) return false;
    if (wait.ticksLeft > 0) continue;
    if (resendsLeft == 0) return false;
    --resendsLeft;
    write(wait.frame);
    loop_.processPendingEvents();
    wait.ticksLeft = timeout;
  }
  ForgetAck();  // taken: the next wait needs an answer of its own
  return true;
}

void RequestEngine::failFinally(Wait& wait) {
  owner_.ExchangeFailed(wait.awaited);
  // The link is gone: the waits around this one end quietly, and commands held
  // back behind them (also those pressed while this path shows its message and
  // pauses) would only talk to a closed port or a logged-out window.
  for (Wait* other : waits_) {
    if (other != &wait) other->abandoned = true;
  }
  heldBack_.clear();
  if (wait.awaited != kSilentType) {
    host_.beep();
    const std::string advice = owner_.NoReplyAdvice(wait.awaited);
    host_.messageBox(MsgIcon::Error, advice.empty() ? kNoReplyMessage : kNoReplyMessage + ("\n" + advice),
                     MsgButtons::Ok);
    owner_.Disconnect();
  }
  loop_.processPendingEvents();
  owner_.ShowLoggedOut();
  heldBack_.clear();
}

void RequestEngine::TimerTimer() {
  for (Wait* wait : waits_) {
    if (wait->ticksLeft > 0) --wait->ticksLeft;
  }
  if (++tickCount_ < kPollTicks) return;
  tickCount_ = 0;
  if (owner_.LoggedIn() && !busy_ && owner_.StatusPollEnabled() && !ExchangePending()) {
    RunCommand(kStatusCommand, [this] { SendAndWait(cmd::kStatus, toBytes("G"), kShortTimeout); });
  }
}

bool RequestEngine::CommandRunning(const std::string& name) const {
  return std::find(running_.begin(), running_.end(), name) != running_.end();
}

bool RequestEngine::RunCommand(const std::string& name, std::function<void()> command) {
  if (ExchangePending()) {
    const bool queued =
        std::any_of(heldBack_.begin(), heldBack_.end(), [&](const auto& held) { return held.first == name; });
    if (CommandRunning(name) || queued) return true;  // already under way: the press adds nothing
    const bool userCommandRuns =
        std::any_of(running_.begin(), running_.end(),
                    [](const std::string& running) { return running != kStatusCommand; });
    if (userCommandRuns || !heldBack_.empty()) {
      owner_.CommandRefused(name);
      return false;
    }
    heldBack_.emplace_back(name, std::move(command));
    return true;
  }
  ++commandDepth_;
  running_.push_back(name);
  try {
    command();
  } catch (...) {
    --commandDepth_;
    running_.pop_back();
    heldBack_.clear();  // what waited behind an abandoned command does not start later by surprise
    throw;
  }
  --commandDepth_;
  running_.pop_back();
  if (!ExchangePending()) runHeldBackCommands();
  return true;
}

void RequestEngine::AbandonWaits() {
  for (Wait* wait : waits_) wait->abandoned = true;
  heldBack_.clear();
}

void RequestEngine::runHeldBackCommands() {
  while (!heldBack_.empty() && !ExchangePending()) {
    auto [name, command] = std::move(heldBack_.front());
    heldBack_.pop_front();
    RunCommand(name, std::move(command));
  }
}

}  // namespace kx5
