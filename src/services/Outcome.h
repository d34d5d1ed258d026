#pragma once
// What an operation came to, as a value: the services return it, the window
// records it beside the message it shows, and kx5ctl takes its exit code from
// it, never from a message's words.
#include <cstdint>
#include <optional>

namespace kx5 {

enum class Outcome : std::uint8_t {
  None,             // nothing recorded since the record was cleared
  Done,             // the operation ended as it should
  NoAnswer,         // the device did not answer an exchange
  PasswordRefused,  // the device refused the access password
  BadFile,          // a file to be read is missing, damaged or of the wrong kind
  PortError,        // the serial port cannot be opened or went away
  WriteFailed,      // a file could not be written
  Incomplete,       // the device answered, but sent less than it should have
  Failed,           // any other error the window reported
  Differs,          // a verify or a comparison found values that differ
};

// The latest outcome and the first failure since the record was cleared.
class OutcomeRecord {
 public:
  void Record(Outcome outcome) {
    last_ = outcome;
    if (outcome != Outcome::Done && outcome != Outcome::None && !failure_) failure_ = outcome;
  }
  void Clear() {
    last_ = Outcome::None;
    failure_.reset();
  }
  Outcome Last() const { return last_; }
  std::optional<Outcome> FirstFailure() const { return failure_; }

 private:
  Outcome last_ = Outcome::None;
  std::optional<Outcome> failure_;
};

}  // namespace kx5
