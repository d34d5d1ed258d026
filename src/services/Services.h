#pragma once
// What a program hands the core from the outside: its loop, its serial port, its host,
// its settings and its port list.
#include "platform/EventLoop.h"
#include "platform/Host.h"
#include "platform/PortEnumerator.h"
#include "platform/SerialPort.h"
#include "platform/Settings.h"

namespace kx5 {

struct Services {
  EventLoop& loop;
  SerialPort& port;
  Host& host;
  Settings& settings;
  PortEnumerator& ports;
};

}  // namespace kx5
