#pragma once
// A simulated KX-5: the device side of the link, for the tests, the simulator
// program and the desktop program's --simulate. It answers command frames with
// reply frames after a delay; each subsystem registers the commands it serves.
// Faults can be scripted: ignore the first N transmissions of a code, fall
// silent, noise before a reply, a reply split over several deliveries, a wrong
// checksum, and a second frame glued to a reply.
//
// Threading: runs on the event loop it is given; not thread-safe.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "link/LineQuiet.h"
#include "platform/Bytes.h"
#include "platform/EventLoop.h"
#include "status/StatusRecord.h"

namespace kx5::sim {

struct Faults {
  std::map<std::uint8_t, int> ignoreFirst;  // code -> transmissions still to ignore
  bool silent = false;                      // answers nothing at all
  std::optional<std::uint8_t> silentAfter;  // falls silent once it has answered this code
  Bytes noiseBeforeReply;                   // sent in the same delivery, before each reply
  int splitReplyInto = 1;                   // pieces a reply is sent in
  Millis splitGap{5};                       // time between those pieces
  std::set<std::uint8_t> wrongChecksum;     // replies of these types carry a bad checksum
  std::optional<Bytes> glueAfterReply;      // bytes sent in the same delivery after a reply
  bool refusePassword = false;              // answers every login with a refusal
  // Stores the value written to this parameter (read code) with its first byte
  // changed (a text's first character, a record's first byte), as a device with a
  // faulty memory would, and confirms the write as usual.
  std::optional<std::uint8_t> corruptOnWrite;
  int withholdAcks = 0;  // blocks still to leave without "!"; the bootloader counts it down
};

struct ReceivedCommand {
  Millis at;
  std::uint8_t code;
  Bytes data;
};

class Kx5Device {
 public:
  using Transmit = std::function<void(const Bytes&)>;
  using Handler = std::function<void(const Bytes& data)>;

  Kx5Device(EventLoop& loop, Transmit transmit);

  // Bytes from the PC, in any pieces.
  void receive(const Bytes& bytes);

  void Register(std::uint8_t code, Handler handler) { handlers_[code] = std::move(handler); }

  // Sends a reply frame after the reply delay, with the scripted faults.
  void Reply(std::uint8_t type, const Bytes& data);
  // Sends raw bytes after `delay` (a bootloader acknowledgement, say).
  void SendRaw(const Bytes& bytes, Millis delay);

  EventLoop& loop() { return loop_; }
  Faults faults;
  Millis replyDelay{20};

  // Device state.
  std::string password = "9137";
  std::uint8_t version = '0';  // "0" + (major - 1) * 10 + minor
  bool loggedIn = false;
  // The status reply's bytes as last sent: the live record encoded, or any bytes a test
  // scripts (a short reply among them).
  Bytes status = EncodeStatus({});
  bool liveStatus = true;  // the record changes from poll to poll
  int statusPolls = 0;

  // Configuration: the value of each parameter by its read code (4, 6, ..., 84).
  std::map<std::uint8_t, Bytes> parameters;
  bool zeroAfterTexts = false;  // answers texts followed by a zero byte
  // Event log: 8-byte records, oldest first, and the time between two of them.
  std::vector<Bytes> logRecords;
  Millis logRecordGap{25};
  // Clock as last set (6 bytes), and what the bootloader has received.
  Bytes clock;
  bool inBootloader = false;
  Bytes firmware;

  const std::vector<ReceivedCommand>& received() const { return received_; }
  void clearReceived() { received_.clear(); }

 private:
  void handleFrame(std::uint8_t code, const Bytes& data);
  void installBaseCommands();
  // Each subsystem's commands, in sim/<Subsystem>Commands.cpp.
  void installConfigCommands();
  void installLogCommands();
  void installMaintenanceCommands();

  EventLoop& loop_;
  Transmit transmit_;
  Bytes rx_;
  bool rxQuiet_ = false;  // the line fell silent with an incomplete frame at the head
  LineQuiet lineQuiet_;
  std::map<std::uint8_t, Handler> handlers_;
  std::vector<ReceivedCommand> received_;
  bool fallenSilent_ = false;
};

}  // namespace kx5::sim
