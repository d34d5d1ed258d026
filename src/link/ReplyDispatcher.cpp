#include "link/ReplyDispatcher.h"

#include "platform/EventLoop.h"

namespace kx5 {

void ReplyDispatcher::DispatchReply(std::uint8_t type, const Bytes& data) {
  loop_.processPendingEvents();
  // A copy, so that a handler may register another while it runs.
  if (const auto handler = handlers_[type]) handler(data);
}

}  // namespace kx5
