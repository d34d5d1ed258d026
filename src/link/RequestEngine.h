#pragma once
// Sends command frames and waits for their replies: time-out counted in ticks of
// the 100 ms timer, two resends, then the failure path. The same timer starts the
// once-a-second status poll. The bootloader's lone-byte acknowledgement is waited
// for on the same ticks (WaitForAck).
//
// Re-entrancy: waits handle events, so clicks, ticks and replies run inside them.
// Every exchange keeps its own frame, awaited type and counter, so an exchange
// started inside another can never make the outer one resend the wrong frame or
// fail falsely. User commands go through RunCommand: one pressed while another
// command runs is refused (the owner says so), never queued to fire later; only the
// status poll, which no user asked for and which ends within a second, or a bare
// wait, holds one command back until it ends.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "link/RxAssembler.h"
#include "platform/Bytes.h"

namespace kx5 {

class EventLoop;
class Host;
class SerialPort;

// What the window supplies to the engine.
class LinkOwner {
 public:
  virtual ~LinkOwner() = default;
  virtual bool LoggedIn() const = 0;
  virtual bool StatusPollEnabled() const = 0;
  virtual void Disconnect() = 0;
  virtual void ShowLoggedOut() = 0;
  // A wait for `awaited` has failed for good; called before its failure path runs.
  virtual void ExchangeFailed(std::uint8_t /*awaited*/) {}
  // What to check, said after "Brak odpowiedzi z KX-5" when a wait for `awaited` failed; may be empty.
  virtual std::string NoReplyAdvice(std::uint8_t /*awaited*/) const { return {}; }
  // The user command `name` was refused: another command was running.
  virtual void CommandRefused(const std::string& /*name*/) {}
};

inline constexpr char kNoReplyMessage[] = "Brak odpowiedzi z KX-5";

class RequestEngine {
 public:
  static constexpr int kResends = 2;
  static constexpr std::uint8_t kPollTicks = 10;
  static constexpr std::uint8_t kSilentType = 80;  // reading parameter 80 fails quietly
  static constexpr std::chrono::milliseconds kGapAfterExchange{10};

  RequestEngine(EventLoop& loop, SerialPort& port, Host& host, LinkOwner& owner)
      : loop_(loop), port_(port), host_(host), owner_(owner) {}

  void SendFrame(std::uint8_t code, const Bytes& data);
  bool SendAndWait(std::uint8_t code, const Bytes& data, std::uint16_t timeout);
  bool WaitForReply(std::uint16_t timeout, std::uint8_t awaited);
  // Waits for a receive event that brought `ack` alone, the answer of the firmware's
  // blocks, after a frame written by SendFrame; resends that frame each time `timeout`
  // ticks pass without it, while `resendsLeft` (which the caller may share across
  // waits) allows. An answer that came since the last one was taken counts at once.
  // False when the resends ran out or the wait was abandoned; no message and no
  // failure path: the caller says what failed.
  bool WaitForAck(std::uint8_t ack, std::uint16_t timeout, int& resendsLeft);
  void TimerTimer();

  // Called by the receive assembler for every good reply, before it is dispatched.
  void RecordReply(std::uint8_t type, const Bytes& data);
  // Called by the link after every receive event with the assembler's LastRxChar:
  // the event's byte when it brought exactly one, else ".".
  void RecordRxChar(std::uint8_t lastRxChar) { rxChar_ = lastRxChar; }
  // Forgets a lone byte already received: only one that comes from now on answers WaitForAck.
  void ForgetAck() { rxChar_ = RxAssembler::kNoSingleByte; }

  // Runs a user command that talks to the device. While another user command
  // runs it is refused (LinkOwner::CommandRefused) and false returned: it would
  // otherwise start long after the press, unannounced. While only the status
  // poll or a bare wait runs, it is held back and started when that ends, one
  // command at most; a second one meanwhile is refused. Pressing a command that
  // is already running or held back starts nothing and is no refusal.
  bool RunCommand(const std::string& name, std::function<void()> command);
  // Ends every running wait quietly with false, and drops held-back commands;
  // used when the window closes.
  void AbandonWaits();
  bool ExchangePending() const { return commandDepth_ > 0 || !waits_.empty(); }
  std::size_t WaitCount() const { return waits_.size(); }
  // Called when a wait has begun, before it first handles events.
  std::function<void()> onWaitStarted;
  bool CommandRunning(const std::string& name) const;
  static constexpr char kStatusCommand[] = "status";

  const Bytes& LastFrame() const { return lastFrame_; }
  std::uint8_t ReplyType() const { return replyType_; }
  const Bytes& ReplyData() const { return replyData_; }
  std::uint16_t TimeoutTicks() const { return waits_.empty() ? 0 : waits_.back()->ticksLeft; }
  std::uint8_t TickCount() const { return tickCount_; }
  void ResetTickCount() { tickCount_ = 0; }
  bool Busy() const { return busy_; }

 private:
  struct Wait {
    std::uint8_t awaited;
    std::uint16_t timeout;
    std::uint16_t ticksLeft;
    int resendsLeft;
    Bytes frame;
    bool arrived = false;
    bool abandoned = false;
    Bytes data;
    bool byAck = false;  // answered by a lone byte, not by a reply frame
  };
  void write(const Bytes& frame);
  void failFinally(Wait& wait);
  void runHeldBackCommands();

  EventLoop& loop_;
  SerialPort& port_;
  Host& host_;
  LinkOwner& owner_;

  Bytes lastFrame_;
  std::uint8_t replyType_ = 0;
  Bytes replyData_;
  std::uint8_t tickCount_ = 0;
  bool busy_ = false;
  std::uint8_t rxChar_ = RxAssembler::kNoSingleByte;  // the latest event's lone byte, until taken
  std::vector<Wait*> waits_;                          // innermost last

  int commandDepth_ = 0;
  std::vector<std::string> running_;
  std::deque<std::pair<std::string, std::function<void()>>> heldBack_;
};

}  // namespace kx5
