#include <algorithm>
#include <memory>

#include "eventlog/EventRecord.h"
#include "link/Commands.h"
#include "sim/Kx5Device.h"

namespace kx5::sim {

namespace {

constexpr std::size_t kMaxLogBytes = 0xFFFF;

// Where the stream stands. A new request or a stop ends the stream before it.
struct LogStream {
  std::size_t next = 0;
  std::uint64_t generation = 0;
  bool running = false;
};

// Sends the next record, or the end reply, one record gap after the previous one.
void StreamNext(Kx5Device& device, const std::shared_ptr<LogStream>& stream, std::uint64_t generation) {
  device.loop().post(device.logRecordGap, [&device, stream, generation] {
    if (!stream->running || stream->generation != generation) return;
    if (stream->next < device.logRecords.size()) {
      device.Reply(cmd::kLogRecord, device.logRecords[stream->next++]);
      StreamNext(device, stream, generation);
    } else {
      stream->running = false;
      device.Reply(cmd::kLogEnd, {});
    }
  });
}

}  // namespace

// The device side of the event log: request, header, streamed records, end, stop, erase.
void Kx5Device::installLogCommands() {
  auto stream = std::make_shared<LogStream>();
  Register(cmd::kLogRequest, [this, stream](const Bytes&) {
    const std::size_t size = std::min(logRecords.size() * EventRecord::kSize, kMaxLogBytes);
    Reply(cmd::kLogRequest,
          Bytes{static_cast<std::uint8_t>(size & 0xFF), static_cast<std::uint8_t>(size >> 8)});
    stream->next = 0;
    stream->running = true;
    StreamNext(*this, stream, ++stream->generation);
  });
  // Every stop request is answered, also one that comes after the stream ended.
  Register(cmd::kLogStop, [this, stream](const Bytes&) {
    stream->running = false;
    Reply(cmd::kLogStop, {});
  });
  Register(cmd::kLogErase, [this](const Bytes&) {
    logRecords.clear();
    Reply(cmd::kLogErase, {});
  });
}

}  // namespace kx5::sim
