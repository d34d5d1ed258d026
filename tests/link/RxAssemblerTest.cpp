/*
 * Feeds received bytes to the assembler in chosen pieces and compares the frames it delivers with
 * the expected list, including damaged frames, stray start bytes and large bursts. Feed does this
 * for most tests: it lets virtual line time pass, hands over one event after another and ends with
 * a quiet line, so that a false start is given up before the result is read. The last three tests
 * call the assembler directly, because they look at its state right after an event or at what
 * happens during a delivery.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "FrameParts.h"
#include "link/Frame.h"
#include "link/RxAssembler.h"
#include "support/VirtualLoop.h"

namespace kx5 {
namespace {

using test::cat;
using test::reply;

using Delivered = std::vector<std::pair<int, Bytes>>;

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. An empty expected list means that nothing may be delivered.
struct AssemblerCase {
  std::string name;
  std::vector<Bytes> events;  // one receive event each
  Delivered expected;
};

const Bytes kStatus = reply(253, Bytes(13, 0x21));
// The three records differ in their first data byte, 1, 9 and 17, which is enough to tell them
// apart. Each is 12 bytes long: start, type, length, eight data bytes and checksum.
const Bytes kRecordA = reply(91, {1, 2, 3, 4, 5, 6, 7, 8});
const Bytes kRecordB = reply(91, {9, 10, 11, 12, 13, 14, 15, 16});
const Bytes kRecordC = reply(91, {17, 18, 19, 20, 21, 22, 23, 24});

// Builds a frame whose checksum leaves out the start byte. The right sum is 110 + 7 + 2 + 97 + 98
// = 314, low byte 58; without the 110 it is 204, so the frame must be refused.
Bytes withChecksumWithoutStart() {
  Bytes f = reply(7, toBytes("ab"));
  f.back() = FrameChecksum(f.data() + 1, f.size() - 2);
  return f;
}

// The receive events one after another, each read once its bytes have crossed the
// line (10 bits a byte at 4800 baud), then the line quiet.
Delivered Feed(const std::vector<Bytes>& events) {
  test::VirtualLoop loop;
  Delivered delivered;
  RxAssembler assembler(loop,
                        [&](std::uint8_t type, const Bytes& data) { delivered.emplace_back(type, data); });
  for (const auto& event : events) {
    // 25/12 ms is 10 bits at 4800 baud. Multiplying first keeps the precision: a 12-byte record
    // takes 25 ms, a single byte is rounded down to 2.
    loop.sleep(Millis(event.size() * 25 / 12));  // the reader was not reading meanwhile
    // Whatever fell due during the sleep runs before the new bytes are read, as it would in a
    // program that was held up.
    loop.processPendingEvents();
    assembler.ComPortRxChar(event);
    // The longest frame is 3 + 100 + 1 = 104 bytes. With that many in the buffer the first frame
    // can be judged, so it must have been delivered or dropped.
    EXPECT_LT(assembler.RxBuffer().size(), 104u) << "only an incomplete frame may stay";
  }
  loop.runFor(LineQuiet::kQuietTime);
  EXPECT_FALSE(WholeFrameAfter(assembler.RxBuffer(), 0, kReplyStart, kMaxReplyData))
      << "a quiet line leaves no whole frame waiting behind a false start";
  return delivered;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AssemblerCase. A failure then shows the case's name.
void PrintTo(const AssemblerCase& c, std::ostream* os) { *os << c.name; }

class AssemblerCases : public ::testing::TestWithParam<AssemblerCase> {};

TEST_P(AssemblerCases, DeliversExactlyTheGoodFramesInOrder) {
  EXPECT_EQ(Feed(GetParam().events), GetParam().expected);
}

// The stray starts fail in different ways. After n, 1, 0 the next byte is the record's own n, 110,
// where the sum would be 111. After n, 255 that same n is read as a length of 110, over the limit
// of 100. In both cases the record behind must still be found.
INSTANTIATE_TEST_SUITE_P(
    Frames, AssemblerCases,
    ::testing::Values(
        AssemblerCase{"SplitAfterType", {Bytes{'n', 253}, Bytes(kStatus.begin() + 2, kStatus.end())},
                      {{253, Bytes(13, 0x21)}}},
        AssemblerCase{"SplitByteByByte",
                      [] {
                        std::vector<Bytes> e;
                        for (auto b : kRecordA) e.push_back({b});
                        return e;
                      }(),
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        AssemblerCase{"NoiseWithoutStartThenFrame", {toBytes("xyz\x01\x02"), kRecordA}, {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        AssemblerCase{"NoiseBeforeStartInSameEvent", {cat({toBytes("\x01\x02"), kRecordA})},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        AssemblerCase{"TwoFramesInOneEvent", {cat({kRecordA, kRecordB})},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}, {91, {9, 10, 11, 12, 13, 14, 15, 16}}}},
        AssemblerCase{"ThreeFramesInOneEventSecondSplit",
                      {cat({kRecordA, Bytes(kRecordB.begin(), kRecordB.begin() + 5)}),
                       cat({Bytes(kRecordB.begin() + 5, kRecordB.end()), kRecordC})},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}},
                       {91, {9, 10, 11, 12, 13, 14, 15, 16}},
                       {91, {17, 18, 19, 20, 21, 22, 23, 24}}}},
        AssemblerCase{"ZeroDataBytes", {reply(2, {})}, {{2, {}}}},
        AssemblerCase{"LengthHundredAccepted", {reply(4, Bytes(100, 'x'))}, {{4, Bytes(100, 'x')}}},
        AssemblerCase{"LengthHundredOneRejected", {Bytes{'n', 4, 101}, Bytes(102, 'x')}, {}},
        AssemblerCase{"ChecksumWithoutStartByteRejected", {withChecksumWithoutStart()}, {}},
        AssemblerCase{"StrayStartWithBadChecksumBeforeGenuineFrame", {cat({Bytes{'n', 0x01, 0x00}, kRecordA})},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        AssemblerCase{"StrayStartReadingAStartAsLength", {cat({Bytes{'n', 0xFF}, kRecordA})},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        AssemblerCase{"StrayStartWithLengthOver100", {cat({Bytes{'n', 0x20, 0xC8}, kRecordA})},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}},
        AssemblerCase{"BadFrameThenGoodInNextEvent", {cat({kRecordA}), [] {
                                                          Bytes b = kRecordB;
                                                          // Flipping every bit guarantees a wrong checksum
                                                          // while the length stays right, so the damage does
                                                          // not reach into the next record.
                                                          b.back() ^= 0xFF;
                                                          return b;
                                                        }(),
                                                        kRecordC},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}, {91, {17, 18, 19, 20, 21, 22, 23, 24}}}},
        AssemblerCase{"LongGarbageAfterAFalseStartThenAFrame", {Bytes{'n', 4, 100}, Bytes(253, 'x'), kRecordA},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}}),
    [](const auto& testParam) { return testParam.param.name; });

// A log stream: `count` records, each carrying its own number, then the end reply.
std::vector<Bytes> Stream(int count) {
  // The number is stored low byte first: record 300 carries 44 and 1. The closing n puts a start
  // byte inside the data, just before the checksum, where it must not be taken for a new frame.
  std::vector<Bytes> frames;
  for (int i = 0; i < count; ++i) {
    frames.push_back(
        reply(91, {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 3, 4, 5, 6, 7, 'n'}));
  }
  frames.push_back(reply(90, {}));
  return frames;
}

// Takes the frames apart by position: type at index 1, data from index 3 up to the checksum. A
// frame without data has four bytes and gives an empty range.
Delivered Expected(const std::vector<Bytes>& frames) {
  Delivered out;
  for (const auto& f : frames) out.emplace_back(f[1], Bytes(f.begin() + 3, f.end() - 1));
  return out;
}

// A reader that stalled hands over everything the line carried meanwhile in one
// event: every frame in it counts, whatever its size.
TEST(RxAssembler, EveryRecordOfABurstIsDeliveredWhateverItsSize) {
  // A stream is 12 bytes a record plus 4 for the end reply, so 21 records make exactly 256 bytes
  // and 341 make 4096. These and their neighbours put the end of the stream on or near the read
  // sizes below.
  for (const int records : {1, 2, 20, 21, 22, 23, 100, 341, 1000}) {
    const auto frames = Stream(records);
    Bytes burst;
    for (const auto& f : frames) burst.insert(burst.end(), f.begin(), f.end());
    EXPECT_EQ(Feed({burst}), Expected(frames)) << records << " records in one event";
    // The same line cut into reads of a fixed size, as a port driver may hand them over.
    for (const std::size_t cut : {1u, 7u, 255u, 256u, 264u, 4096u}) {
      std::vector<Bytes> events;
      for (std::size_t at = 0; at < burst.size(); at += cut)
        events.emplace_back(burst.begin() + static_cast<std::ptrdiff_t>(at),
                            burst.begin() + static_cast<std::ptrdiff_t>(std::min(burst.size(), at + cut)));
      EXPECT_EQ(Feed(events), Expected(frames)) << records << " records in reads of " << cut;
    }
  }
}

// A stray "n" anywhere in a short stream costs at most the frame it lands in,
// and never holds back the frames behind it, whether the stream comes one frame
// an event or all at once.
TEST(RxAssembler, AStrayStartByteAnywhereLosesAtMostTheFrameItLandsIn) {
  const auto frames = Stream(20);
  const Delivered all = Expected(frames);
  std::size_t total = 0;
  for (const auto& f : frames) total += f.size();
  for (std::size_t at = 0; at <= total; ++at) {
    // The frame the byte lands in (at its start it lands between two frames).
    std::size_t hit = frames.size(), offset = at;
    // Walks through the frames, taking off their sizes. With 12-byte records, position 17 leaves
    // offset 5 in frame 1, so that frame is hit; position 12 leaves offset 0, between two frames,
    // and hit keeps the value that means none.
    for (std::size_t i = 0; i < frames.size(); ++i) {
      if (offset < frames[i].size()) {
        if (offset > 0) hit = i;
        break;
      }
      offset -= frames[i].size();
    }
    Delivered withoutHit = all;
    if (hit < frames.size()) withoutHit.erase(withoutHit.begin() + static_cast<std::ptrdiff_t>(hit));

    std::vector<Bytes> perFrame;
    Bytes whole;
    std::size_t position = 0;
    for (const auto& f : frames) {
      Bytes event;
      for (const auto byte : f) {
        // Position counts the original bytes across all frames, so the stray byte goes in just
        // before byte number at.
        if (position++ == at) event.push_back('n');
        event.push_back(byte);
      }
      perFrame.push_back(event);
      whole.insert(whole.end(), event.begin(), event.end());
    }
    // Past the last byte the loop above finds nothing to insert before, so the stray is appended
    // here.
    if (at == total) {
      perFrame.back().push_back('n');
      whole.push_back('n');
    }
    for (const auto& events : {perFrame, std::vector<Bytes>{whole}}) {
      const Delivered got = Feed(events);
      // A frame that was hit may still arrive: a stray right after its start byte reads n, n, 91,
      // the same as a stray in front of it. When no frame was hit, nothing may be missing.
      EXPECT_TRUE(got == all || (hit < frames.size() && got == withoutHit))
          << "stray byte at " << at << " (frame " << hit << "), " << events.size()
          << " events: " << got.size() << " delivered";
    }
  }
}

// No time passes on the loop here, so the refusal must come from the length byte itself and not
// from the quiet time.
TEST(RxAssembler, LengthOver100EmptiesTheBufferAtOnce) {
  test::VirtualLoop loop;
  RxAssembler assembler(loop, [](std::uint8_t, const Bytes&) {});
  assembler.ComPortRxChar({'n', 4, 101});
  EXPECT_TRUE(assembler.RxBuffer().empty());
  EXPECT_FALSE(assembler.FrameStarted());
}

// A later event of two bytes replaces the earlier mark with a dot, so an old lone byte is not read
// as a new one. A lone n is both the mark and the start of a frame.
TEST(RxAssembler, LastRxCharMarksOnlyALoneByte) {
  test::VirtualLoop loop;
  RxAssembler assembler(loop, [](std::uint8_t, const Bytes&) {});
  assembler.ComPortRxChar(toBytes("!"));
  EXPECT_EQ(assembler.LastRxChar(), '!');
  EXPECT_TRUE(assembler.RxBuffer().empty());
  assembler.ComPortRxChar(toBytes("!x"));
  EXPECT_EQ(assembler.LastRxChar(), '.');
  assembler.ComPortRxChar(toBytes("n"));
  EXPECT_EQ(assembler.LastRxChar(), 'n');
  EXPECT_TRUE(assembler.FrameStarted());
}

TEST(RxAssembler, FramesArrivingDuringADispatchAreDeliveredAfterItInOrder) {
  Delivered delivered;
  // The callback needs the assembler that is still being constructed with it, so it goes through a
  // pointer set before the first bytes are fed.
  RxAssembler* self = nullptr;
  int depth = 0, maxDepth = 0;
  test::VirtualLoop loop;
  RxAssembler assembler(loop, [&](std::uint8_t type, const Bytes& data) {
    maxDepth = std::max(maxDepth, ++depth);
    delivered.emplace_back(type, data);
    // Only the first delivery feeds more. Without this condition each delivery would add two
    // further records and the test would not end.
    if (delivered.size() == 1) {
      // Two more records come in while the first is still being handled.
      self->ComPortRxChar(kRecordB);
      self->ComPortRxChar(kRecordC);
    }
    --depth;
  });
  self = &assembler;
  assembler.ComPortRxChar(kRecordA);
  EXPECT_EQ(maxDepth, 1) << "a delivery started inside another";
  // All three are there as soon as the outer ComPortRxChar returns, without running the loop:
  // records queued during a delivery are handled by the call already under way.
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[0].second[0], 1);
  EXPECT_EQ(delivered[1].second[0], 9);
  EXPECT_EQ(delivered[2].second[0], 17);
}

}  // namespace
}  // namespace kx5
