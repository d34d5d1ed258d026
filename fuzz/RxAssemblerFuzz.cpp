// The receive assembler against any stream and any chunking.
//
// Raw streams: the fuzzer's bytes, cut into chunks. Whatever they hold, the
// assembler never reads out of bounds, keeps at most one incomplete frame, and
// every frame it delivers is a whole, checksum-valid frame that lies in the
// stream, after the one delivered before it.
//
// Built streams: real frames (any type, any data up to the longest reply) with
// optional stray bytes between them, cut into chunks; some chunks arrive while
// a frame is being delivered, as a receive event can. Every frame is delivered
// exactly once, in order, and nothing else is.
//
// Time runs on a virtual loop: between two chunks less than half the quiet
// time passes (the line never falls quiet inside a stream), and after the last
// the loop runs for several quiet times, so a frame held back behind a stray
// byte is delivered then at the latest. The stray bytes never begin a
// frame that checks out together with the bytes after them: with an 8-bit
// additive checksum a stray "n" and the real bytes that follow it can by chance
// form such a frame, and no assembler can tell that from one the device sent,
// so the generator checks each stray "n" and replaces one that would (below).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "link/Frame.h"
#include "link/LineQuiet.h"
#include "link/RxAssembler.h"
#include "support/VirtualLoop.h"

namespace kx5::fuzz {
namespace {

constexpr std::size_t kHeader = 3;
// After a receive event the buffer holds no more than one incomplete frame.
constexpr std::size_t kMaxKept = kHeader + kMaxReplyData;

struct Frame {
  std::uint8_t type;
  Bytes data;
  bool operator==(const Frame&) const = default;
};

std::string Describe(const Frame& f) {
  return "type " + std::to_string(f.type) + " data [" + toHex(f.data) + "]";
}

Bytes Encode(const Frame& f) { return BuildFrameWithStart(kReplyStart, f.type, f.data); }

// Does a whole frame that checks out begin at `at`?
bool FrameAt(const Bytes& s, std::size_t at) {
  if (s[at] != kReplyStart || at + kHeader > s.size()) return false;
  const std::size_t n = s[at + 2];
  const std::size_t end = at + kHeader + n;  // the checksum byte
  return n <= kMaxReplyData && end < s.size() && FrameChecksum(s.data() + at, kHeader + n) == s[end];
}

// Cuts the stream as the input says: single bytes and short runs most often,
// now and then everything left at once.
std::vector<Bytes> Chunks(const Bytes& stream, FuzzInput& in) {
  std::vector<Bytes> chunks;
  for (std::size_t at = 0; at < stream.size();) {
    const std::uint8_t choice = in.byte();
    std::size_t n = choice == 0xFF ? stream.size() : choice < 0x80 ? 1 + choice % 8 : 1 + (choice - 0x80);
    if (n > stream.size() - at) n = stream.size() - at;
    chunks.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                        stream.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  return chunks;
}

// Feeds the chunks; a chunk marked nested arrives inside the delivery before it.
std::vector<Frame> Feed(const std::vector<Bytes>& chunks, FuzzInput& in) {
  std::vector<bool> nested;
  std::vector<Millis> gaps;  // the time before each chunk
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    nested.push_back(in.byte() % 4 == 0);
    gaps.push_back(Millis(in.upTo(static_cast<std::size_t>(LineQuiet::kQuietTime.count() / 2))));
  }
  const bool mayNest = in.flag();
  std::vector<Frame> delivered;
  std::size_t next = 0;
  test::VirtualLoop loop;
  RxAssembler* self = nullptr;
  RxAssembler rx(loop, [&](std::uint8_t type, const Bytes& data) {
    Check(data.size() <= kMaxReplyData, "a delivered frame longer than any reply");
    delivered.push_back({type, data});
    if (next < chunks.size() && nested[next]) self->ComPortRxChar(chunks[next++]);
  });
  self = &rx;
  rx.mayDeliverNested = [&] { return mayNest; };
  while (next < chunks.size()) {
    loop.runFor(gaps[next]);
    rx.ComPortRxChar(chunks[next++]);
    Check(rx.RxBuffer().size() <= kMaxKept,
          "the buffer keeps " + std::to_string(rx.RxBuffer().size()) + " bytes after a receive event");
  }
  loop.runFor(LineQuiet::kQuietTime * 4);
  return delivered;
}

void RawStream(FuzzInput& in) {
  const std::size_t length = in.upTo(1024);
  const Bytes stream = in.bytes(length);
  const std::vector<Frame> delivered = Feed(Chunks(stream, in), in);
  std::size_t from = 0;
  for (const Frame& f : delivered) {
    const Bytes wire = Encode(f);
    std::size_t at = from;
    while (at + wire.size() <= stream.size() &&
           !std::equal(wire.begin(), wire.end(), stream.begin() + static_cast<std::ptrdiff_t>(at)))
      ++at;
    Check(at + wire.size() <= stream.size(),
          "delivered a frame that is not in the stream after the one before: " + Describe(f) + "; stream " +
              toHex(stream));
    from = at + wire.size();
  }
}

void BuiltStream(FuzzInput& in) {
  const std::size_t count = 1 + in.upTo(15);
  std::vector<Frame> sent;
  Bytes stream;
  std::vector<std::size_t> strays;  // positions of stray bytes in the stream
  auto addStrays = [&] {
    const std::size_t n = in.byte() % 8;
    for (std::size_t i = 0; i < n && n <= 3; ++i) {
      strays.push_back(stream.size());
      stream.push_back(in.byte());
    }
  };
  for (std::size_t i = 0; i < count; ++i) {
    addStrays();
    Frame f{in.byte(), {}};
    f.data = in.bytes(in.upTo(kMaxReplyData));
    const Bytes wire = Encode(f);
    stream.insert(stream.end(), wire.begin(), wire.end());
    sent.push_back(std::move(f));
  }
  addStrays();
  // A stray "n" that begins a frame which checks out is no stray but a frame:
  // make it a byte that begins nothing. That changes the sums of frames begun
  // by strays before it, so look again until none is left.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t at : strays)
      if (FrameAt(stream, at)) {
        stream[at] = 0;
        changed = true;
      }
  }

  const std::vector<Frame> delivered = Feed(Chunks(stream, in), in);
  std::size_t from = 0;
  for (const Frame& f : delivered) {
    std::size_t i = from;
    while (i < sent.size() && !(sent[i] == f)) ++i;
    Check(i < sent.size(), "delivered a frame that was not sent (or out of order): " + Describe(f) +
                               "; stream " + toHex(stream));
    from = i + 1;
  }
  if (delivered != sent) {
    std::string lost;
    for (std::size_t i = 0, d = 0; i < sent.size(); ++i) {
      if (d < delivered.size() && delivered[d] == sent[i])
        ++d;
      else
        lost += " " + std::to_string(i) + " (" + Describe(sent[i]) + ")";
    }
    Fail("not every frame sent was delivered once: " + std::to_string(delivered.size()) + " of " +
         std::to_string(sent.size()) + ", missing" + lost + "; stream " + toHex(stream));
  }
}

}  // namespace
}  // namespace kx5::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kx5::fuzz::FuzzInput in(data, size);
  if (in.byte() & 1)
    kx5::fuzz::RawStream(in);
  else
    kx5::fuzz::BuiltStream(in);
  return 0;
}
