#pragma once
// The device's maintenance as exchanges of the session: the clock, the restart,
// the counters, the log's erase, the access password and the firmware's blocks.
// Each is the body of a user command (the caller runs it inside
// RequestEngine::RunCommand) and says what it came to; the program shows it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Bytes.h"
#include "platform/Host.h"
#include "services/Outcome.h"
#include "services/Session.h"

namespace kx5 {

// After a firmware update the line is closed, then this pause before the program goes on.
inline constexpr Millis kFirmwareBeforeClosing{1000};
inline constexpr std::size_t kPasswordDigits = 4;  // what the login field holds and sends
inline constexpr char kPasswordRule[] = "Hasło musi mieć 4 cyfry";
inline constexpr char kPasswordsDiffer[] = "Hasła nie są zgodne";

// Whether the login can send `text`: exactly kPasswordDigits digits "0" to "9".
bool IsLoginPassword(std::string_view text);

class Maintenance {
 public:
  static constexpr std::size_t kBlockSize = 128;
  static constexpr std::uint8_t kPadding = 0xFF;
  static constexpr std::uint8_t kAck = '!';
  static constexpr int kResendAllowance = 2;  // for the whole transfer, not per block
  static constexpr std::uint16_t kAckTimeoutTicks = 10;

  explicit Maintenance(Session& session) : session_(session) {}

  // Sets the device's clock to `now`; Done or NoAnswer.
  Outcome SetClock(const LocalDateTime& now);
  // Send-only: the device restarts, or zeroes the day's SMS and call counters.
  Outcome Restart();
  Outcome ResetCounters();
  // Erases the device's event log; Done or NoAnswer.
  Outcome EraseLog();
  // Makes `password` (IsLoginPassword) the access password; Done or NoAnswer.
  Outcome ChangePassword(const std::string& password);
  // Restarts the device into its bootloader and sends `image` (a checked firmware file:
  // tag, payload, check byte) in numbered blocks, each confirmed by a lone "!", then the
  // end command. `progress` is told the share sent, 0 to 100. Done, or NoAnswer when a
  // block went unconfirmed.
  Outcome SendFirmware(const Bytes& image, const std::function<void(int percent)>& progress);

 private:
  bool SendBlocks(const Bytes& image, const std::function<void(int percent)>& progress);

  Session& session_;
};

}  // namespace kx5
