/*
 * Runs the command-line parser on argument lists and compares the error text and the options it
 * returns. One test passes a long valid list and reads the values back, one passes no arguments
 * and reads the defaults, and one goes through faulty lists, each parsed on its own.
 */
#include <gtest/gtest.h>

#include "simapp/Options.h"

namespace kx5::simapp {
namespace {

using namespace std::chrono_literals;

TEST(CommandLine, EveryFaultLandsInTheDevicesFaults) {
  const auto parsed = ParseCommandLine({"--state",
                                        "a.state",
                                        "--save-state",
                                        "b.state",
                                        "--no-pacing",
                                        "--until-stdin-closes",
                                        "--ignore-first",
                                        "1:2",
                                        "--ignore-first",
                                        "253:1",
                                        "--silent-after",
                                        "4",
                                        "--refuse-password",
                                        "--noise",
                                        "FF 00",
                                        "--split",
                                        "3",
                                        "--withhold-acks",
                                        "2",
                                        "--reply-delay",
                                        "150",
                                        "--record-gap",
                                        "0",
                                        "--silent"});
  // Stops here on a refused list, so values from a failed parse are not compared.
  ASSERT_EQ(parsed.error, "");
  const SimOptions& o = parsed.options;
  EXPECT_EQ(o.stateFile, "a.state");
  EXPECT_EQ(o.saveStateFile, "b.state");
  EXPECT_FALSE(o.pacing);
  EXPECT_TRUE(o.untilStdinCloses);
  // The option may be repeated: "1:2" becomes key 1 with count 2, and "253:1" adds a second entry
  // beside it.
  EXPECT_EQ(o.faults.ignoreFirst, (std::map<std::uint8_t, int>{{1, 2}, {253, 1}}));
  EXPECT_EQ(o.faults.silentAfter, std::optional<std::uint8_t>(4));
  EXPECT_TRUE(o.faults.refusePassword);
  EXPECT_EQ(o.faults.noiseBeforeReply, (Bytes{0xFF, 0x00}));
  EXPECT_EQ(o.faults.splitReplyInto, 3);
  EXPECT_EQ(o.faults.withholdAcks, 2);
  EXPECT_EQ(o.replyDelay, std::optional<Millis>(150ms));
  // Zero is a value given, not the same as the unset optional that an empty command line leaves.
  EXPECT_EQ(o.recordGap, std::optional<Millis>(0ms));
  EXPECT_TRUE(o.faults.silent);
}

TEST(CommandLine, DefaultsPaceTheLineAndScriptNoFault) {
  const auto parsed = ParseCommandLine({});
  EXPECT_TRUE(parsed.options.pacing);
  EXPECT_FALSE(parsed.options.replyDelay.has_value());
  EXPECT_FALSE(parsed.options.faults.silent);
  EXPECT_TRUE(parsed.options.faults.ignoreFirst.empty());
}

TEST(CommandLine, WrongArgumentsAreRefusedWithTheOptionNamed) {
  // Missing values, an unknown option, numbers that do not fit a byte (256, 300), half a hex byte
  // ("F"), counts outside the range (0 and 105 for --split), negatives and trailing letters.
  const std::vector<std::vector<std::string>> cases = {
      {"--state"},
      {"--frobnicate"},
      {"--ignore-first", "1"},
      {"--ignore-first", "256:1"},
      {"--ignore-first", "1:-1"},
      {"--ignore-first", "1:x"},
      {"--silent-after", "300"},
      {"--noise", "F"},
      {"--noise", ""},
      {"--split", "0"},
      {"--split", "105"},
      {"--reply-delay", "-5"},
      {"--reply-delay", "1s"},
      {"--record-gap", "-1"},
      {"--withhold-acks"},
  };
  for (const auto& args : cases) {
    const auto parsed = ParseCommandLine(args);
    // Only the option's name is looked for, not the wording; an empty error fails too, as nothing
    // is found in it.
    EXPECT_NE(parsed.error.find(args[0]), std::string::npos) << args[0] << ": " << parsed.error;
  }
}

}  // namespace
}  // namespace kx5::simapp
