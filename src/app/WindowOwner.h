#pragma once
// What the password and firmware windows use of the main window that opens
// them: its services and request engine, and the operations of its states,
// which they run as the main window's own parts. TMain implements it; nothing
// else of the main window is theirs to reach.
#include <functional>
#include <string>

#include "controls/ModalHost.h"
#include "link/RequestEngine.h"
#include "platform/EventLoop.h"
#include "platform/Host.h"
#include "platform/Settings.h"
#include "services/Maintenance.h"
#include "services/Outcome.h"

namespace kx5 {

class WindowOwner {
 public:
  virtual ~WindowOwner() = default;
  virtual EventLoop& Loop() = 0;
  virtual ModalHost& WindowHost() = 0;
  virtual Settings& WindowSettings() = 0;
  virtual RequestEngine& Engine() = 0;
  virtual Maintenance& DeviceMaintenance() = 0;
  // Wraps a handler of the small window as the main window wraps its own.
  virtual std::function<void()> Guarded(std::function<void()> handler) = 0;
  virtual void Record(Outcome outcome) = 0;
  virtual bool PortOpen() const = 0;

  // The small window opens: no status poll while it is open, the 100 ms timer running for its waits.
  virtual void WindowOpened() = 0;
  // It closes: the poll allowed again; logged out, "POBIERZ" stays off.
  virtual void WindowClosed() = 0;
  // The 100 ms timer anew from now: ticks that fell due during a pause that handled
  // no events are dropped instead of counting against the wait that follows.
  virtual void RestartTimer() = 0;

  // The password the next login sends.
  virtual void SetLoginPassword(const std::string& password) = 0;
  virtual void ShowLoggedIn() = 0;
  virtual void ShowLoggedOut() = 0;
  virtual void Disconnect() = 0;
};

}  // namespace kx5
