#pragma once
// The device link as one piece: the receive assembler feeds the request engine
// and the reply dispatcher. The main window owns one.
#include <cstddef>
#include <vector>

#include "link/ReplyDispatcher.h"
#include "link/RequestEngine.h"
#include "link/RxAssembler.h"

namespace kx5 {

class DeviceLink {
 public:
  DeviceLink(EventLoop& loop, SerialPort& port, Host& host, LinkOwner& owner);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  RxAssembler& assembler() { return assembler_; }
  RequestEngine& engine() { return engine_; }
  ReplyDispatcher& dispatcher() { return dispatcher_; }

 private:
  SerialPort& port_;
  RequestEngine engine_;
  ReplyDispatcher dispatcher_;
  RxAssembler assembler_;
  std::vector<std::size_t> waitsAtDispatch_;  // the engine's waits when each running dispatch began
};

}  // namespace kx5
