#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "link/Frame.h"
#include "link/RxAssembler.h"

namespace kx5 {
namespace {

Bytes reply(std::uint8_t type, const Bytes& data) { return BuildFrameWithStart('n', type, data); }

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

using Delivered = std::vector<std::pair<int, Bytes>>;

struct AssemblerCase {
  std::string name;
  std::vector<Bytes> events;  // one receive event each
  Delivered expected;
};

const Bytes kStatus = reply(253, Bytes(13, 0x21));
const Bytes kRecordA = reply(91, {1, 2, 3, 4, 5, 6, 7, 8});
const Bytes kRecordB = reply(91, {9, 10, 11, 12, 13, 14, 15, 16});
const Bytes kRecordC = reply(91, {17, 18, 19, 20, 21, 22, 23, 24});

Bytes withChecksumWithoutStart() {
  Bytes f = reply(7, toBytes("ab"));
  f.back() = FrameChecksum(f.data() + 1, f.size() - 2);
  return f;
}

void PrintTo(const AssemblerCase& c, std::ostream* os) { *os << c.name; }

class AssemblerCases : public ::testing::TestWithParam<AssemblerCase> {};

TEST_P(AssemblerCases, DeliversExactlyTheGoodFramesInOrder) {
  Delivered delivered;
  RxAssembler assembler([&](std::uint8_t type, const Bytes& data) { delivered.emplace_back(type, data); });
  for (const auto& event : GetParam().events) assembler.ComPortRxChar(event);
  EXPECT_EQ(delivered, GetParam().expected);
}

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
                                                          b.back() ^= 0xFF;
                                                          return b;
                                                        }(),
                                                        kRecordC},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}, {91, {17, 18, 19, 20, 21, 22, 23, 24}}}},
        AssemblerCase{"OverflowPast255IsDiscarded", {Bytes{'n', 4, 100}, Bytes(253, 'x'), kRecordA},
                      {{91, {1, 2, 3, 4, 5, 6, 7, 8}}}}),
    [](const auto& info) { return info.param.name; });

TEST(RxAssembler, LengthOver100EmptiesTheBufferAtOnce) {
  RxAssembler assembler([](std::uint8_t, const Bytes&) {});
  assembler.ComPortRxChar({'n', 4, 101});
  EXPECT_TRUE(assembler.RxBuffer().empty());
  EXPECT_FALSE(assembler.FrameStarted());
}

TEST(RxAssembler, LastRxCharMarksOnlyALoneByte) {
  RxAssembler assembler([](std::uint8_t, const Bytes&) {});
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
  RxAssembler* self = nullptr;
  int depth = 0, maxDepth = 0;
  RxAssembler assembler([&](std::uint8_t type, const Bytes& data) {
    maxDepth = std::max(maxDepth, ++depth);
    delivered.emplace_back(type, data);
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
  ASSERT_EQ(delivered.size(), 3u);
  EXPECT_EQ(delivered[0].second[0], 1);
  EXPECT_EQ(delivered[1].second[0], 9);
  EXPECT_EQ(delivered[2].second[0], 17);
}

}  // namespace
}  // namespace kx5
