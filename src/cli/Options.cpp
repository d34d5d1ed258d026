/*
 * Turns the words of a command line into a checked Options value, and builds the help texts from
 * the same table the checks use. ParseArguments works in two passes: a loop sorts the words into
 * options, command and positional arguments, then a chain of checks ties them to the command found
 * in the table. The first rule broken fills the error text and gives nullopt, so a bad command
 * line is refused before the command can run. The checks look at the file system for output names
 * and paths, but write nothing.
 */
#include "cli/Options.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "platform/FileAccess.h"
#include "services/Maintenance.h"

namespace kx5::cli {

namespace {

// One row per command, read by both the parser and the help texts. It holds plain pointers, so a
// row must be filled with strings that live as long as the program, as the literals below do.
struct CommandInfo {
  // Matched exactly, case included, against the first positional word. ParseArguments also
  // compares commands with these names as literals, so a renamed row needs those comparisons
  // changed too.
  const char* name;
  int arguments;  // positional arguments it takes
  // Without indent or program name: Usage puts two blanks before it, CommandHelp the general
  // options.
  const char* synopsis;
  const char* summary;  // one line, for the overview
  const char* details;  // what `COMMAND --help` adds to the summary; may be empty
};

// The order here is the order Usage lists. A new row is enough for the parser to accept the name
// and its argument count, but which options belong to which command is decided in ParseArguments.
// The row of diff says 1 although two files are allowed too; that exception is also made there.
constexpr CommandInfo kCommands[] = {
    {"ports", 0, "ports", "List the serial ports.", "Each port's name, then the device behind it."},
    {"status", 0, "status", "Print the device's status.",
     "Log in, wait for one status reply, print it, log out."},
    {"read-config", 1, "read-config FILE.ncf", "Save the device's configuration as a file.",
     "Log in, read all 41 parameters and save them as a configuration file (its password\n"
     "field holds the password used), log out. A parameter the device did not send in\n"
     "full is named on standard error, and no file is written (an existing one stays)."},
    {"write-config", 1, "write-config [--no-verify] [--backup COPY.ncf] FILE.ncf",
     "Write a configuration file into the device.",
     "Open the configuration file, log in (with --password if given, else the password\n"
     "stored in the file), write all 41 parameters, read them back and compare, log out.\n"
     "Fails (exit 1) naming each field the device holds otherwise, or the parameter the\n"
     "read-back (\"odczyt kontrolny\") got no whole answer to. --no-verify skips the\n"
     "read-back. --backup first reads the device's configuration and saves it to COPY.ncf\n"
     "and to the backups folder; nothing is written when either fails."},
    {"show-config", 1, "show-config FILE.ncf", "Print the fields of a configuration file.", "No device."},
    {"diff", 1, "diff FILE.ncf [OTHER.ncf]", "Print where a configuration differs from a file.",
     "Log in, read the configuration and print each field that differs from the file,\n"
     "with both values (the file's first); with two files compare them, no device.\n"
     "Exit 0 when equal, 6 when they differ."},
    {"log", 0, "log [--out FILE.txt] [--pdf FILE.pdf] [--csv FILE.csv] [--idle-timeout SECONDS]",
     "Download the event log; print it or save it.",
     "Log in, download the event log until its end, save it as text, PDF and/or CSV, log out;\n"
     "without a file the lines go to standard output. The files are written under exactly\n"
     "the names given. Fails (exit 1) when fewer records arrived than the device announced;\n"
     "what arrived is still saved, marked as partial. The CSV table is for a spreadsheet set\n"
     "to Polish: UTF-8 with a byte-order mark, fields separated by semicolons, temperatures\n"
     "with a decimal comma. Gives up when the device sends nothing for --idle-timeout\n"
     "seconds (15)."},
    {"report", 1, "report FILE.pdf [--idle-timeout SECONDS]", "Save a service report as a PDF.",
     "Log in, read the status, the configuration and the whole event log, save them as\n"
     "a service report (PDF: status, configuration tables, temperature chart, event log),\n"
     "log out. Anything the device did not send in full writes no file (exit 1).\n"
     "Gives up on the log when the device sends nothing for --idle-timeout seconds (15)."},
    {"clear-log", 0, "clear-log --yes", "Delete the device's event log.",
     "Log in, delete the log, log out. It cannot be undone: --yes confirms it."},
    {"set-clock", 0, "set-clock", "Set the device's clock from this computer's.",
     "Log in, set the clock, log out."},
    {"restart", 0, "restart", "Restart the device.",
     "Log in, restart the device; no logout, which a restarting device cannot answer."},
    {"reset-counters", 0, "reset-counters", "Reset the device's SMS and voice counters.",
     "Log in, reset the counters, log out."},
    {"passwd", 1, "passwd NEW", "Change the device's access password.",
     "Log in, change the access password to NEW (4 digits), log out."},
    {"firmware", 1, "firmware [--backup FILE.ncf] FILE.nfr", "Load new firmware into the device.",
     "No login: restart the device into its bootloader and send the file block by block.\n"
     "--backup first logs in, reads the configuration and saves it to FILE.ncf and to\n"
     "the backups folder; the update does not start when either fails.\n"
     "\n"
     "The firmware file (.nfr) comes from the device's maker: the three letters \"nfr\",\n"
     "the firmware itself, and one check byte, the XOR of every byte before it. The\n"
     "firmware goes to the device unchanged, in blocks of 128 bytes, the last one filled\n"
     "up with 0xFF. A file without the letters, whose check byte does not match, or of\n"
     "fewer than 5 or more than 65535 bytes is refused (exit 3) before anything is sent."},
};

// Gives a pointer into the constant table, valid for the whole run, or null for an unknown name;
// both callers test for null before using it.
const CommandInfo* findCommand(const std::string& name) {
  for (const auto& c : kCommands)
    if (name == c.name) return &c;
  return nullptr;
}

// A whole number of seconds above 0.
std::optional<std::chrono::seconds> wholeSeconds(const std::string& text) {
  int seconds = 0;
  // from_chars takes no leading blanks and no plus sign, and reports a number too large for int as
  // an error. It stops at the first character that doesn't fit, so "15s" yields 15 with end at the
  // "s"; only the comparison with the end of the text refuses it.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  if (ec != std::errc() || end != text.data() + text.size() || seconds <= 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

bool allDigits(const std::string& s) {
  // all_of is true for an empty range, so emptiness needs its own test. The explicit range keeps
  // the answer independent of the locale.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A name the file to write can take: not empty, not "." or "..", not ending in
// a separator, and no existing folder. Such names used to be saved beside the
// folder or fail only after the whole transfer.
bool checkOutputName(const std::string& name, std::string& error) {
  const std::filesystem::path path = PathFromUtf8(name);
  // filename() is empty for a path ending in a separator, so "logs/" is caught here even when no
  // such folder exists.
  const std::string last = PathToUtf8(path.filename());
  // Selects the is_directory overload that doesn't throw. A path that can't be examined, such as a
  // file not yet created, counts as no folder and passes.
  std::error_code ignored;
  if (name.empty()) {
    error = "the output file needs a name";
  } else if (last.empty() || last == "." || last == ".." || std::filesystem::is_directory(path, ignored)) {
    error = "the output file " + name + " names a folder";
  } else {
    return true;
  }
  return false;
}

// Tells whether two names lead to one path, however they are spelled: "a.ncf" and "./a.ncf" match,
// as does a symbolic link and its target. weakly_canonical also accepts names whose last parts
// don't exist yet, which is usual for a file still to be written.
bool sameFile(const std::string& a, const std::string& b) {
  // One code per call, because a later call that succeeds would clear an error left by an earlier
  // one. If any call failed, the resolved paths mean nothing and the names are compared as typed.
  std::error_code ec[4];
  const auto pa = std::filesystem::weakly_canonical(std::filesystem::absolute(PathFromUtf8(a), ec[0]), ec[1]);
  const auto pb = std::filesystem::weakly_canonical(std::filesystem::absolute(PathFromUtf8(b), ec[2]), ec[3]);
  for (const auto& e : ec)
    if (e) return a == b;
  return pa == pb;
}

}  // namespace

std::string Usage() {
  std::string text =
      "Usage: kx5ctl [--port PATH] [--password DIGITS] [--json] [--simulate] COMMAND [ARGS]\n"
      "  or:  kx5ctl --version\n\n"
      "Commands:\n";
  // A synopsis too long to leave two blanks before the summary's column stands on a line of its
  // own, the summary under it in that column: the manual page tells them apart by the blanks.
  constexpr std::size_t kSummaryColumn = 42;
  // The two blanks of indent count towards the column, and two more must remain before the
  // summary. The firmware line is 39 characters long and is padded to 42; the report line is 42
  // long, leaves no gap, and so gets its summary on the next line.
  for (const auto& c : kCommands) {
    std::string line = "  " + std::string(c.synopsis);
    if (line.size() + 2 <= kSummaryColumn)
      line.resize(kSummaryColumn, ' ');
    else
      line += "\n" + std::string(kSummaryColumn, ' ');
    text += line + c.summary + "\n";
  }
  text +=
      "\nThe password may also come from the environment variable KX5_PASSWORD.\n"
      "--simulate runs the command against a built-in simulated device.\n"
      "--wait-port SECONDS waits up to SECONDS for the port given by --port to open (an\n"
      "adapter plugged in after the script started), then runs the command.\n"
      "kx5ctl COMMAND --help describes one command.\n\n"
      "Every configuration read is also kept in the backups folder of the program's data\n"
      "folder (the newest 200 by the time in their names), a simulated device's apart in\n"
      "backups-sim; a backup that cannot be kept names the folder and fails the command.\n\n"
      "Exit codes: 0 done; 1 the device did not answer an exchange (the logout included),\n"
      "sent less than it should, a write did not verify, or a file could not be written;\n"
      "2 usage; 3 bad file; 4 the port cannot be opened; 5 password refused;\n"
      "6 diff found differences.\n";
  return text;
}

// Built from the same row Usage reads, so the synopsis can't differ between the two.
// ParseArguments lets an unknown command through when help is asked for, so the empty result can
// really occur.
std::string CommandHelp(const std::string& command) {
  const CommandInfo* c = findCommand(command);
  if (!c) return {};
  std::string text = "Usage: kx5ctl [--port PATH] [--password DIGITS] [--json] [--simulate] " +
                     std::string(c->synopsis) + "\n\n" + c->summary + "\n";
  // Tests the first character: with empty details the text ends after the summary, without a stray
  // blank line.
  if (*c->details) text += std::string("\n") + c->details + "\n";
  return text;
}

std::string VersionText() { return std::string("kx5ctl ") + KX5_VERSION + "\n"; }

// The order of the checks matters: the argument count is settled before any check reads args[0],
// and --help or --version ends the work before the command is looked at.
std::optional<Options> ParseArguments(const std::vector<std::string>& args,
                                      const std::optional<std::string>& passwordFromEnvironment,
                                      std::string& error) {
  Options o;
  // Set first, so that --password in the loop replaces it.
  o.password = passwordFromEnvironment;
  // Fetches the word after an option and moves the caller's index onto it, so the loop doesn't
  // meet it again as an argument. The word is taken as it is, even with a leading dash.
  auto value = [&](std::size_t& i, const std::string& name) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = name + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  // Options may stand before or after the command. When one with a value is repeated, the last
  // value holds.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--simulate") {
      o.simulate = true;
    } else if (a == "--yes") {
      o.yes = true;
    } else if (a == "--no-verify") {
      o.verify = false;
    } else if (a == "--port" || a == "--password" || a == "--out" || a == "--pdf" || a == "--csv" ||
               a == "--idle-timeout" || a == "--wait-port" || a == "--backup") {
      auto v = value(i, a);
      if (!v) return std::nullopt;
      if (a == "--port")
        o.port = *v;
      else if (a == "--password")
        o.password = *v;
      else if (a == "--out")
        o.out = *v;
      else if (a == "--pdf")
        o.pdf = *v;
      else if (a == "--csv")
        o.csv = *v;
      else if (a == "--wait-port") {
        o.waitPort = wholeSeconds(*v);
        if (!o.waitPort) {
          error = "--wait-port takes a whole number of seconds above 0";
          return std::nullopt;
        }
      } else if (a == "--backup") {
        o.backup = *v;
      } else {
        int seconds = 0;
        // The same rule as in wholeSeconds, so a change to one belongs in the other. The field
        // keeps its default of 15 seconds when the option is absent.
        const auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
        if (ec != std::errc() || end != v->data() + v->size() || seconds <= 0) {
          error = "--idle-timeout takes a whole number of seconds above 0";
          return std::nullopt;
        }
        o.idleTimeout = std::chrono::seconds(seconds);
      }
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (o.command.empty()) {
      o.command = a;
    } else {
      o.args.push_back(a);
    }
  }
  // Allows "passwd --help" without the new password. The command may be empty or unknown here and
  // the arguments uncounted, so a caller must act on help and version before using either.
  if (o.help || o.version) return o;
  if (o.command.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  const CommandInfo* c = findCommand(o.command);
  if (!c) {
    error = "unknown command " + o.command;
    return std::nullopt;
  }
  // diff compares a file with the device, or two files.
  const bool secondFile = o.command == "diff" && o.args.size() == 2;
  // From here on, read-config, write-config, report and passwd are sure to have args[0]. With no
  // file or with three, diff is refused by the count in its row: "diff takes 1 argument".
  if (static_cast<int>(o.args.size()) != c->arguments && !secondFile) {
    error =
        o.command + " takes " + std::to_string(c->arguments) + " argument" + (c->arguments == 1 ? "" : "s");
    return std::nullopt;
  }
  const bool logOptions = o.out || o.pdf || o.csv;
  if (logOptions && o.command != "log") {
    error = "--out, --pdf and --csv belong to the command log";
    return std::nullopt;
  }
  if (o.waitPort && !o.port) {
    error = "--wait-port waits for the port given by --port";
    return std::nullopt;
  }
  if (!o.verify && o.command != "write-config") {
    error = "--no-verify belongs to the command write-config";
    return std::nullopt;
  }
  if (o.backup && o.command != "firmware" && o.command != "write-config") {
    error = "--backup belongs to the commands write-config and firmware";
    return std::nullopt;
  }
  // Checked before the device is contacted, as the backup is the first step of both commands.
  if (o.backup && !checkOutputName(*o.backup, error)) return std::nullopt;
  // The copy would replace the file before it is read for the write.
  if (o.backup && o.command == "write-config" && sameFile(*o.backup, o.args[0])) {
    error = "--backup needs a file other than the one written";
    return std::nullopt;
  }
  if (o.yes && o.command != "clear-log") {
    error = "--yes belongs to the command clear-log";
    return std::nullopt;
  }
  // Refused while parsing, so a missing confirmation costs no login.
  if (o.command == "clear-log" && !o.yes) {
    error = "clear-log deletes the device's event log; confirm with --yes";
    return std::nullopt;
  }
  // Pointers to the optionals, so that an option not given is skipped rather than read.
  for (const auto* output : {&o.out, &o.pdf, &o.csv})
    if (*output && !checkOutputName(**output, error)) return std::nullopt;
  // These two write to their argument. The files given to write-config, show-config and diff are
  // read, so they don't go through this check.
  if ((o.command == "read-config" || o.command == "report") && !checkOutputName(o.args[0], error))
    return std::nullopt;
  // A password the login cannot send would lock everyone out of the device.
  if (o.command == "passwd" && !IsLoginPassword(o.args[0])) {
    error = "the new password must be " + std::to_string(kPasswordDigits) + " digits, as the login sends it";
    return std::nullopt;
  }
  // Covers both sources, so a KX5_PASSWORD that is empty or holds other characters is refused even
  // for a command that needs no login. Only the characters are checked here, not the length, and
  // the message leaves the value out.
  if (o.password && !allDigits(*o.password)) {
    error = "the password is made of digits";
    return std::nullopt;
  }
  return o;
}

}  // namespace kx5::cli
