// The receive assembler against data a real device sends: binary records whose
// bytes happen to read as whole frames, stray start bytes, any chunking.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FrameParts.h"
#include "link/Frame.h"
#include "link/RxAssembler.h"
#include "support/VirtualLoop.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
constexpr Millis kQuiet = LineQuiet::kQuietTime;

using test::cat;
using test::reply;

// At 4800 baud a byte takes 10 bits: 2.08 ms, fed here as 2 ms.
Millis LineTime(std::size_t bytes) { return Millis(2 * bytes); }

// Does a start byte at `at` begin a whole frame that checks out? Noise that does
// cannot be told from a frame by an 8-bit sum, by this assembler or any other.
bool FormsFrame(const Bytes& stream, std::size_t at) {
  return WholeFrameAt(stream, at, kReplyStart, kMaxReplyData);
}

struct Delivery {
  std::uint8_t type;
  Bytes data;
  Millis at;
};

// The assembler on a virtual line: pieces fed at the line's pace.
struct Line {
  test::VirtualLoop loop;
  std::vector<Delivery> delivered;
  RxAssembler assembler{loop, [this](std::uint8_t type, const Bytes& data) {
                          delivered.push_back({type, data, loop.now()});
                        }};

  // One receive event with the piece of `bytes` at `at`. A piece of many bytes
  // means the reader did not read while they crossed the line: the program was
  // held up for that time, and what fell due meanwhile runs late, before the read.
  void arrive(const Bytes& bytes, std::size_t at, std::size_t size) {
    loop.sleep(LineTime(size));
    loop.processPendingEvents();
    assembler.ComPortRxChar(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  bytes.begin() + static_cast<std::ptrdiff_t>(at + size)));
  }

  // Feeds `bytes` in pieces of the given sizes.
  void feed(const Bytes& bytes, const std::vector<std::size_t>& cuts) {
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
      const std::size_t size = std::min(cut, bytes.size() - at);
      if (size == 0) break;
      arrive(bytes, at, size);
      at += size;
    }
  }
};

// A frame whose data holds look-alikes: "n", a type, a length, data, a sum that checks.
const Bytes kEmptyLookAlike = {0x6E, 0x14, 0x00, 0x82};         // type 20, no data
const Bytes kShortLookAlike = {0x6E, 0x04, 0x01, 0x05, 0x78};   // type 4, data 05
const Bytes kLongLookAlike = reply(48, {1, 2, 3, 4, 5, 6, 7});  // type 48, 7 bytes
const Bytes kFiller = {0x01, 0x22, 0x00, 0x5A, 0xFF, 0x13, 0x00, 0x07, 0x30, 0x99};

struct Pattern {
  std::string name;
  Bytes data;
};

std::vector<Pattern> Patterns() {
  std::vector<Pattern> out = {
      // A notification matrix: IN1 to telephones 2, 3, 5, 6, 7; IN2 to 4, 6, 8; ...
      {"Matrix",
       {0x6E, 0x14, 0x00, 0x82, 0x6E, 0x00, 0x11, 0x00, 0x08, 0x80, 0x01, 0x00, 0x00, 0x40, 0x02, 0x00}},
      // Options: SMS limit 110, voice limit 4, output times 1, 5, 120 and 110 s.
      {"Options", {0x03, 0x00, 0x6E, 0x04, 0x01, 0x05, 0x78, 0x6E, 0x00, 0x01, 0x00, 0x02, 0x00}},
      {"ChainOfEmptyLookAlikes", cat({kEmptyLookAlike, kEmptyLookAlike, kEmptyLookAlike})},
      {"LookAlikeThenStart", cat({kShortLookAlike, {0x6E}, kFiller})},
  };
  for (const auto& [name, lookAlike] :
       {std::pair{"Empty", kEmptyLookAlike}, std::pair{"Short", kShortLookAlike},
        std::pair{"Long", kLongLookAlike}}) {
    out.push_back({std::string(name) + "AtStart", cat({lookAlike, kFiller})});
    out.push_back({std::string(name) + "InMiddle", cat({kFiller, lookAlike, kFiller})});
    out.push_back({std::string(name) + "AtEnd", cat({kFiller, lookAlike})});
    out.push_back({std::string(name) + "Alone", lookAlike});
  }
  out.push_back({"HundredBytesOfLookAlikes", [] {
                   Bytes b;
                   while (b.size() + kShortLookAlike.size() <= kMaxReplyData) b = cat({b, kShortLookAlike});
                   b.resize(kMaxReplyData, 0x6E);
                   return b;
                 }()});
  return out;
}

// Every reply type the device sends.
std::vector<std::uint8_t> CatalogueTypes() {
  std::vector<std::uint8_t> types = {1, 2, 3};
  for (int code = 4; code <= 85; ++code) types.push_back(static_cast<std::uint8_t>(code));
  for (const int type : {90, 91, 93, 94, 95, 96, 253}) types.push_back(static_cast<std::uint8_t>(type));
  return types;
}

// The same bytes whole, byte by byte, and in random pieces.
std::vector<std::pair<std::string, std::vector<std::size_t>>> Chunkings(std::size_t size,
                                                                        std::mt19937& random) {
  std::vector<std::size_t> pieces;
  for (std::size_t at = 0; at < size;) {
    const std::size_t piece = std::min(std::uniform_int_distribution<std::size_t>(1, 17)(random), size - at);
    pieces.push_back(piece);
    at += piece;
  }
  return {{"whole", {size}}, {"byte by byte", std::vector<std::size_t>(size, 1)}, {"random pieces", pieces}};
}

// Each reply type with data that holds look-alike frames, alone and followed by
// another reply, fed in every chunking: exactly the real frames arrive, each the
// moment its last byte does. With a stray "n" before every frame, each still
// arrives, at the latest once the line has been quiet for the quiet time.
TEST(RxAssemblerResync, LookAlikeFramesInsideDataAreNeverDelivered) {
  std::mt19937 random(23);
  const Bytes next = reply(4, toBytes("1234"));
  for (const std::uint8_t type : CatalogueTypes()) {
    for (const auto& pattern : Patterns()) {
      const Bytes frame = reply(type, pattern.data);
      for (const bool followed : {false, true}) {
        for (const bool stray : {false, true}) {
          std::vector<Bytes> frames = {frame};
          if (followed) frames.push_back(next);
          Bytes stream;
          std::vector<std::size_t> lastByte;  // index of each frame's last byte
          for (const auto& f : frames) {
            if (stray) {
              ASSERT_FALSE(FormsFrame(cat({stream, {kReplyStart}, f}), stream.size()))
                  << pattern.name << ": the stray byte would begin a frame that checks out";
              stream.push_back(kReplyStart);
            }
            stream = cat({stream, f});
            lastByte.push_back(stream.size() - 1);
          }
          for (const auto& [how, cuts] : Chunkings(stream.size(), random)) {
            const std::string what = "type " + std::to_string(type) + ", " + pattern.name +
                                     (followed ? ", followed by a reply" : ", alone") +
                                     (stray ? ", stray n before each" : "") + ", " + how;
            Line line;
            line.feed(stream, cuts);
            const Millis fed = line.loop.now();
            line.loop.runFor(kQuiet);
            ASSERT_EQ(line.delivered.size(), frames.size()) << what;
            for (std::size_t i = 0; i < frames.size(); ++i) {
              const auto& f = frames[i];
              EXPECT_EQ(line.delivered[i].type, f[1]) << what;
              EXPECT_EQ(line.delivered[i].data, Bytes(f.begin() + 3, f.end() - 1)) << what;
              // When was its last byte read? With the piece that held it.
              std::size_t start = 0;
              Millis arrived{0};
              for (const std::size_t cut : cuts) {
                arrived += LineTime(cut);
                if (lastByte[i] < start + cut) break;
                start += cut;
              }
              if (stray) {
                EXPECT_LE(line.delivered[i].at, std::max(arrived, fed) + kQuiet) << what;
              } else {
                EXPECT_EQ(line.delivered[i].at, arrived) << what << ": not delivered the moment it was whole";
              }
            }
          }
        }
      }
    }
  }
}

// The rule itself, in time: a frame waits for its bytes through pauses shorter
// than the quiet time, and a false start is given up exactly when the quiet time
// has passed since the last byte.
TEST(RxAssemblerResync, AnIncompleteFrameWaitsUntilTheLineHasBeenQuietForTheQuietTime) {
  const Bytes frame = reply(48, {0x6E, 0x14, 0x00, 0x82, 0x6E, 0x00, 0x11, 0x00});
  {
    Line line;  // a device that pauses inside a frame, each pause just short of the quiet time
    for (const auto byte : frame) {
      line.assembler.ComPortRxChar({byte});
      line.loop.runFor(kQuiet - 1ms);
    }
    ASSERT_EQ(line.delivered.size(), 1u);
    EXPECT_EQ(line.delivered[0].type, 48);
  }
  {
    Line line;  // a stray start byte, then a reply whose type reads as a length of 48
    line.assembler.ComPortRxChar(cat({{kReplyStart}, frame}));
    line.loop.runFor(kQuiet - 1ms);
    EXPECT_TRUE(line.delivered.empty()) << "given up before the line was quiet";
    line.loop.runFor(1ms);
    ASSERT_EQ(line.delivered.size(), 1u);
    EXPECT_EQ(line.delivered[0].type, 48);
    EXPECT_EQ(line.delivered[0].at, kQuiet);
  }
}

// A frame whose sender falls silent halfway (a loaded simulator, a slow adapter)
// has nothing whole behind it: it waits for the rest, however long, and the wait
// costs nothing while it lasts.
TEST(RxAssemblerResync, AFrameInterruptedWithNothingBehindItWaitsForItsRest) {
  const Bytes frame = reply(91, {1, 2, 3, 4, 5, 6, 7, 8});
  Line line;
  line.assembler.ComPortRxChar(Bytes(frame.begin(), frame.begin() + 5));
  line.loop.runFor(kQuiet);
  const auto events = line.loop.handledEvents();
  line.loop.runFor(10s);
  EXPECT_EQ(line.loop.handledEvents(), events) << "the line is looked at while nothing can change";
  line.assembler.ComPortRxChar(Bytes(frame.begin() + 5, frame.end()));
  ASSERT_EQ(line.delivered.size(), 1u);
  EXPECT_EQ(line.delivered[0].data, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
}

// A program held up (a busy system) runs its quiet check late, with the frame's
// remaining bytes still unread: they are read before the frame is given up.
TEST(RxAssemblerResync, ACheckHeldUpWithBytesUnreadDoesNotGiveUpTheFrame) {
  const Bytes frame = reply(48, {0x6E, 0x14, 0x00, 0x82, 0x6E, 0x00, 0x11, 0x00});
  const std::size_t half = frame.size() / 2;
  Line line;
  line.assembler.ComPortRxChar(Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(half)));
  line.loop.post(10ms, [&] { line.loop.sleep(1s); });  // the thread is held up for a second
  line.loop.post(1011ms, [&] {
    line.assembler.ComPortRxChar(Bytes(frame.begin() + static_cast<std::ptrdiff_t>(half), frame.end()));
  });
  line.loop.runFor(2s);
  ASSERT_EQ(line.delivered.size(), 1u) << "the look-alike inside, or nothing, came instead";
  EXPECT_EQ(line.delivered[0].type, 48);
  EXPECT_EQ(line.delivered[0].data, Bytes(frame.begin() + 3, frame.end() - 1));
}

// Random streams of real frames: random types and data (often with look-alikes
// inside), random stray bytes between frames (often "n"), random pieces, pauses
// shorter than the quiet time, now and then a longer pause between frames.
// Every frame arrives exactly once, in order, and nothing else does, all of them
// by the quiet time after the stream's last byte.
TEST(RxAssemblerResync, RandomStreamsDeliverEveryFrameOnceAndNothingElse) {
  std::mt19937 random(2026);
  auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  const std::vector<Bytes> lookAlikes = {kEmptyLookAlike, kShortLookAlike, kLongLookAlike};
  for (int streamNo = 0; streamNo < 3000; ++streamNo) {
    std::vector<Bytes> frames;
    Bytes stream;
    std::vector<std::size_t> frameEnd;     // index of each frame's last byte
    std::vector<std::size_t> strayAt;      // where stray bytes lie
    std::vector<std::size_t> longPauseAt;  // pauses of the quiet time or more, before these indexes
    const std::size_t count = 1 + below(8);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t s = below(4) == 0 ? 1 + below(3) : 0; s > 0; --s) {
        strayAt.push_back(stream.size());
        stream.push_back(below(2) == 0 ? kReplyStart : static_cast<std::uint8_t>(below(256)));
      }
      if (below(10) == 0) longPauseAt.push_back(stream.size());
      Bytes data;
      for (std::size_t n = below(kMaxReplyData + 1); data.size() < n;) {
        if (below(6) == 0)
          data = cat({data, lookAlikes[below(lookAlikes.size())]});
        else
          data.push_back(static_cast<std::uint8_t>(below(256)));
      }
      data.resize(std::min(data.size(), kMaxReplyData));
      frames.push_back(reply(static_cast<std::uint8_t>(below(256)), data));
      stream = cat({stream, frames.back()});
      frameEnd.push_back(stream.size() - 1);
    }
    // A stray "n" that begins a frame that checks out is a frame, not noise: change it.
    for (bool changed = true; changed;) {
      changed = false;
      for (const std::size_t at : strayAt) {
        if (FormsFrame(stream, at)) {
          stream[at] = static_cast<std::uint8_t>(stream[at] + 1);
          changed = true;
        }
      }
    }

    Line line;
    std::vector<Millis> arrived(stream.size());
    for (std::size_t at = 0; at < stream.size();) {
      if (std::find(longPauseAt.begin(), longPauseAt.end(), at) != longPauseAt.end())
        line.loop.runFor(kQuiet + Millis(below(200)));
      std::size_t piece = std::min(1 + below(below(4) == 0 ? 300 : 20), stream.size() - at);
      // A long pause falls between frames, never inside one.
      for (const std::size_t pause : longPauseAt)
        if (pause > at && pause < at + piece) piece = pause - at;
      // A pause of the line: as the program sees it, the pause and the time the next
      // bytes take to come stay under the quiet time.
      const Millis room = kQuiet - LineTime(piece);
      if (room > Millis{1} && below(3) == 0) line.loop.runFor(Millis(below(room.count())));
      line.arrive(stream, at, piece);
      for (std::size_t i = at; i < at + piece; ++i) arrived[i] = line.loop.now();
      at += piece;
    }
    line.loop.runFor(kQuiet);

    ASSERT_EQ(line.delivered.size(), frames.size()) << "stream " << streamNo;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const auto& f = frames[i];
      ASSERT_EQ(line.delivered[i].type, f[1]) << "stream " << streamNo << ", frame " << i;
      ASSERT_EQ(line.delivered[i].data, Bytes(f.begin() + 3, f.end() - 1))
          << "stream " << streamNo << ", frame " << i;
      // With no stray "n" before it, a frame is handled the moment its last byte is read.
      const bool strayStartBefore = std::any_of(strayAt.begin(), strayAt.end(), [&](std::size_t at) {
        return at < frameEnd[i] && stream[at] == kReplyStart;
      });
      if (!strayStartBefore) {
        EXPECT_EQ(line.delivered[i].at, arrived[frameEnd[i]]) << "stream " << streamNo << ", frame " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kx5
