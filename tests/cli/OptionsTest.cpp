/*
 * Hands argument lists to ParseArguments and checks both forms of its answer: a filled Options, or
 * an empty optional with a message in the caller's error string. The environment password comes in
 * as an argument, so a test can set it without touching the process's environment. The last tests
 * turn to the texts of Usage and CommandHelp, compare one with the other, and switch the report
 * command off and on by a flag.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/Options.h"

namespace kx5::cli {
namespace {

// Puts the environment password last and leaves it absent by default, so a test names it just
// where it matters.
std::optional<Options> parse(std::vector<std::string> args, std::string& error,
                             std::optional<std::string> env = std::nullopt) {
  return ParseArguments(args, env, error);
}

TEST(ParseArguments, GlobalOptionsAndCommand) {
  std::string error;
  auto o =
      parse({"--port", "/dev/ttyUSB0", "--wait-port", "30", "--password", "1234", "--json", "status"}, error);
  // A refusal must stop the test here, because the lines below read through the optional.
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->port, "/dev/ttyUSB0");
  EXPECT_EQ(o->waitPort, std::chrono::seconds(30));
  EXPECT_EQ(o->password, "1234");
  EXPECT_TRUE(o->json);
  EXPECT_EQ(o->command, "status");
}

TEST(ParseArguments, PasswordFromTheEnvironmentUnlessGiven) {
  std::string error;
  EXPECT_EQ(parse({"status"}, error, "5555")->password, "5555");
  // With both sources present the command line wins: 1111 is kept and 5555 is ignored.
  EXPECT_EQ(parse({"--password", "1111", "status"}, error, "5555")->password, "1111");
}

TEST(ParseArguments, LogOptions) {
  std::string error;
  // One log command takes all three output files at once, and the timeout's text "5" comes back as
  // a duration of 5 seconds.
  auto o = parse({"log", "--out", "a.txt", "--pdf", "a.pdf", "--csv", "a.csv", "--idle-timeout", "5"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->out, "a.txt");
  EXPECT_EQ(o->pdf, "a.pdf");
  EXPECT_EQ(o->csv, "a.csv");
  EXPECT_EQ(o->idleTimeout, std::chrono::seconds(5));
}

TEST(ParseArguments, BackupBelongsToWriteConfigAndFirmware) {
  for (const char* command : {"write-config", "firmware"}) {
    std::string error;
    // The option takes kopia.ncf as its value, which leaves plik as the file operand. The same
    // option on read-config is among the usage errors below.
    const auto o = parse({command, "--backup", "kopia.ncf", "plik"}, error);
    ASSERT_TRUE(o) << command << ": " << error;
    EXPECT_EQ(o->backup, "kopia.ncf");
  }
}

TEST(ParseArguments, UsageErrors) {
  // The number rows show that the whole text must be a count above zero: "5s" and "soon" are
  // refused, and so is "0". Two of the --wait-port rows name COM1, so that the lack of a port
  // cannot be what refuses them. The pair "a.ncf" and "./a.ncf" shows that a backup is matched
  // with the file to write by the path it leads to, not by its spelling.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"frobnicate"},
      {"status", "extra"},
      {"read-config"},
      {"--port"},
      {"--bogus", "status"},
      {"clear-log"},
      {"status", "--out", "x.txt"},
      {"status", "--csv", "x.csv"},
      {"log", "--csv"},
      {"--password", "12ab", "status"},
      {"log", "--idle-timeout", "0"},
      {"log", "--idle-timeout", "5s"},
      {"--wait-port", "10", "status"},  // no port to wait for
      {"--port", "COM1", "--wait-port", "0", "status"},
      {"--port", "COM1", "--wait-port", "soon", "status"},
      {"read-config", "--backup", "b.ncf", "a.ncf"},
      {"write-config", "--backup", "a.ncf", "a.ncf"},  // the copy would replace the file to write
      {"write-config", "--backup", "./a.ncf", "a.ncf"},
  };
  for (const auto& args : bad) {
    // A new string for every row, so that a message left by an earlier one cannot satisfy the
    // second check.
    std::string error;
    EXPECT_FALSE(parse(args, error)) << (args.empty() ? "(nothing)" : args[0]);
    EXPECT_FALSE(error.empty());
  }
}

// Only what the login can send back is taken: anything else would lock the
// technician out of the device.
TEST(ParseArguments, NewPasswordIsFourDigits) {
  // The password is judged as text, not as a number: "0000" passes although its value is zero, and
  // " 1234" fails although a number parser might skip the blank. The last row holds four
  // full-width digits, which are digits to Unicode but not the ASCII ones wanted.
  const struct {
    std::string password;
    bool accepted;
  } cases[] = {
      {"2468", true}, {"0000", true},   {"", false},     {"abcd", false},  {"1 2", false},
      {"123", false}, {"12345", false}, {"12a4", false}, {" 1234", false}, {"１２３４", false},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto o = parse({"passwd", c.password}, error);
    EXPECT_EQ(o.has_value(), c.accepted) << "'" << c.password << "'";
    if (!c.accepted) {
      EXPECT_NE(error.find("4 digits"), std::string::npos) << error;
    }
  }
}

// Names that cannot be a file to write are refused before anything is sent.
TEST(ParseArguments, OutputNamesThatNameNoFileAreUsageErrors) {
  // A directory that exists, so its bare path looks like a good file name and just the file system
  // can tell that it is not one. With /tmp, "/tmp/log.txt" is accepted while "/tmp" and "/tmp/"
  // are refused.
  const std::string folder = std::filesystem::temp_directory_path().string();
  const struct {
    std::string name;
    bool accepted;
  } cases[] = {
      {"log.txt", true}, {folder + "/log.txt", true},
      {"", false},       {".", false},
      {"..", false},     {"a/.", false},
      {"a/..", false},   {"a/", false},
      {folder, false},   {folder + "/", false},
  };
  for (const auto& c : cases) {
    // The same names go through three log options and read-config's operand, so the four ways to
    // name an output must agree.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"log", "--out", c.name}, std::vector<std::string>{"log", "--pdf", c.name},
          std::vector<std::string>{"log", "--csv", c.name},
          std::vector<std::string>{"read-config", c.name}}) {
      SCOPED_TRACE(args[0] + " " + args[1] + " '" + c.name + "'");
      std::string error;
      EXPECT_EQ(parse(args, error).has_value(), c.accepted) << error;
      if (!c.accepted) {
        EXPECT_NE(error.find("output file"), std::string::npos) << error;
      }
    }
  }
}

TEST(ParseArguments, HelpNeedsNoCommandAndEveryCommandHasItsOwn) {
  std::string error;
  EXPECT_TRUE(parse({"--help"}, error)->help);
  EXPECT_TRUE(parse({"--version"}, error)->version);
  EXPECT_EQ(VersionText(), std::string("kx5ctl ") + KX5_VERSION + "\n");
  // The overview: each command's synopsis, then two blanks or a line's end, then its whole summary,
  // one sentence on one line (the manual page made from it tells synopsis and summary apart so).
  const std::string usage = Usage();
  for (const char* c :
       {"ports", "status", "read-config", "write-config", "show-config", "diff", "log", "report", "clear-log",
        "set-clock", "restart", "reset-counters", "passwd", "firmware"}) {
    SCOPED_TRACE(c);
    const std::string help = CommandHelp(c);
    // Takes the first line from the command's name on. If that line is "kx5ctl status", the name
    // is at 7 and the newline at 13, which leaves the 6 characters "status".
    const std::string synopsis = help.substr(help.find(c), help.find('\n') - help.find(c));
    // The summary is the line after the first blank line: adding 2 steps over both newlines, and
    // the second search starts there to find where the line ends.
    const std::string summary =
        help.substr(help.find("\n\n") + 2, help.find('\n', help.find("\n\n") + 2) - help.find("\n\n") - 2);
    EXPECT_FALSE(summary.empty());
    EXPECT_EQ(summary.back(), '.') << summary;
    // The newline and two blanks tie the match to the start of an entry, so a synopsis quoted
    // inside other text does not count.
    const auto at = usage.find("\n  " + synopsis);
    ASSERT_NE(at, std::string::npos) << synopsis;
    // The 3 covers the newline and two blanks that were searched for in front of the synopsis.
    const std::size_t after = at + 3 + synopsis.size();
    // Newlines count as gap too, so a summary placed on the next line passes the same check as one
    // on the synopsis's own line.
    const std::size_t gap = usage.find_first_not_of(" \n", after) - after;
    EXPECT_GE(gap, 2u) << "synopsis runs into its summary";
    // One character more than the summary is compared, so the line must end right after it and a
    // wrapped or longer text fails.
    EXPECT_EQ(usage.substr(after + gap, summary.size() + 1), summary + "\n");
  }
  EXPECT_NE(CommandHelp("firmware").find("XOR"), std::string::npos) << "what a firmware file holds";
  EXPECT_TRUE(CommandHelp("nope").empty());
}

// A build without Qt (kx5ctl.exe) has no report: it is refused as a usage error, and the help
// says so where the command's summary stands; every other command is as before.
TEST(ParseArguments, ABuildWithoutTheReportRefusesItAndSaysSo) {
  std::string error;
  EXPECT_FALSE(ParseArguments({"report", "r.pdf"}, std::nullopt, error, /*withReport=*/false));
  EXPECT_EQ(error, "report is not in this build: the service report's PDF needs Qt");
  // The same arguments with the flag turned round: the refusal above came from the flag and not
  // from the command line.
  EXPECT_TRUE(ParseArguments({"report", "r.pdf"}, std::nullopt, error, /*withReport=*/true)) << error;
  EXPECT_TRUE(ParseArguments({"log", "--out", "l.txt"}, std::nullopt, error, /*withReport=*/false)) << error;
  const std::string without = Usage(false);
  EXPECT_NE(
      without.find("report FILE.pdf [--idle-timeout SECONDS]\n"
                   "                                          Not in this build: the service report's PDF "
                   "needs Qt.\n"),
      std::string::npos)
      << without;
  EXPECT_EQ(Usage(true).find("Not in this build"), std::string::npos);
  EXPECT_EQ(CommandHelp("report", false),
            "kx5ctl report: Not in this build: the service report's PDF needs Qt.\n");
  // Leaving the report out must not alter another command's help.
  EXPECT_EQ(CommandHelp("status", false), CommandHelp("status", true));
}

}  // namespace
}  // namespace kx5::cli
