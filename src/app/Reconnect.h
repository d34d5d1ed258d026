#pragma once
// Back to a device whose port vanished while logged in (a USB adapter pulled
// out, a loose USB cable). The window goes to the logged-out state as for any
// lost port; then it reads the port list once a second for a minute, and when
// the same adapter is back (the same serial number, or the same name, present
// again, when the adapter tells none) it offers to connect and log in again with
// one click.
// The status bar says what it is waiting for.
//
// The login uses the password field as it stands: nothing else keeps the password.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/Control.h"
#include "platform/EventLoop.h"
#include "platform/PortEnumerator.h"

namespace kx5 {

class Reconnect {
 public:
  static constexpr Millis kPeriod{1000};  // between two readings of the port list
  static constexpr Millis kLimit{60000};  // how long a lost adapter is waited for

  // What the watch uses of the window whose status bar holds its controls.
  class Owner {
   public:
    virtual ~Owner() = default;
    virtual EventLoop& Loop() = 0;
    virtual PortEnumerator& Ports() = 0;
    virtual std::function<void()> Guarded(std::function<void()> handler) = 0;
    // Reads the port list again, chooses `port` in it and connects and logs in as
    // "POŁĄCZ" does; false, doing nothing more, when the list no longer has it.
    virtual bool ConnectAgain(const std::string& port) = 0;
  };

  Reconnect(Form& window, Owner& owner);
  ~Reconnect();

  // The ports of the latest listing: what each adapter said of itself.
  void Listed(const std::vector<PortInfo>& ports);
  // "POŁĄCZ" opens the port `name`: any watching ends, and its adapter is the one
  // to wait for should the port vanish.
  void Connecting(const std::string& name);
  // The open port vanished while logged in: watch for its adapter.
  void Start();
  // The window closes: no more watching, no offer.
  void Stop();
  // "Połącz ponownie": the port list read again, the adapter's port chosen, connect and log in.
  void Button_ponownieClick();

  bool Watching() const;
  // The port the adapter came back as; empty while it is away.
  std::string ReturnedAs() const { return returned_ ? returned_->name : std::string(); }

  // In the window's status bar.
  Control Label_stan_portu, Button_ponownie;

 private:
  void Look();
  // The port of the adapter waited for in `ports`: the one of its old name first
  // (the two ports of a dual adapter share its serial number).
  std::optional<PortInfo> Find(const std::vector<PortInfo>& ports) const;

  Owner& owner_;
  std::vector<PortInfo> listed_;
  PortInfo adapter_;                  // the adapter of the port opened last
  std::optional<PortInfo> returned_;  // where it came back
  Millis deadline_{0};
  std::unique_ptr<Timer> timer_;
};

}  // namespace kx5
