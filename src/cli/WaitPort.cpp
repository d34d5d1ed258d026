#include "cli/WaitPort.h"

namespace kx5::cli {

bool WaitForPort(EventLoop& loop, SerialPort& port, const std::string& name, std::chrono::seconds limit,
                 const std::function<void()>& waiting) {
  if (port.isOpen()) return true;
  const Millis end = loop.now() + limit;
  for (bool first = true;; first = false) {
    try {
      port.open(name);
      port.close();
      return true;
    } catch (const SerialPortError&) {
      // Not there yet, or not yet given to this user's group: both may change in a moment.
    }
    if (loop.now() >= end) return false;
    if (first && waiting) waiting();
    bool due = false;
    loop.post(std::min(kPortRetry, end - loop.now()), [&due] { due = true; });
    while (!due) loop.waitForEvents();
  }
}

}  // namespace kx5::cli
