#pragma once
// --wait-port: a script may start before the adapter is plugged in. The port is
// tried now and then until it opens, sleeping between the tries.
#include <chrono>
#include <functional>
#include <string>

#include "platform/EventLoop.h"
#include "platform/SerialPort.h"

namespace kx5::cli {

inline constexpr Millis kPortRetry{500};

// Tries to open the port `name` until it opens or `limit` has passed, then
// leaves it closed. `waiting` is told once, when the first try fails. True when
// it opened; a port that never did is left for the command to report.
bool WaitForPort(EventLoop& loop, SerialPort& port, const std::string& name, std::chrono::seconds limit,
                 const std::function<void()>& waiting);

}  // namespace kx5::cli
