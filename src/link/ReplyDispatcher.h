#pragma once
// Routes every good reply frame to the handler its subsystem registered.
#include <array>
#include <cstdint>
#include <functional>

#include "platform/Bytes.h"

namespace kx5 {

class EventLoop;

class ReplyDispatcher {
 public:
  using Handler = std::function<void(const Bytes& data)>;

  explicit ReplyDispatcher(EventLoop& loop) : loop_(loop) {}

  // One handler per reply type; a later registration replaces an earlier one.
  void Register(std::uint8_t type, Handler handler) { handlers_[type] = std::move(handler); }

  // Handles pending events first (the window repaints and the timer ticks between
  // replies), then routes. Types without a handler do nothing.
  void DispatchReply(std::uint8_t type, const Bytes& data);

 private:
  EventLoop& loop_;
  std::array<Handler, 256> handlers_;
};

}  // namespace kx5
