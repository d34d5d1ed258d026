#pragma once
// What a program with windows hands the main window: the core's services and a host that can
// also show the core's small windows.
#include "controls/ModalHost.h"
#include "services/Services.h"

namespace kx5 {

struct WindowServices {
  EventLoop& loop;
  SerialPort& port;
  ModalHost& host;
  Settings& settings;
  PortEnumerator& ports;

  Services core() const { return {loop, port, host, settings, ports}; }
};

}  // namespace kx5
