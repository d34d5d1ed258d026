#include "simapp/Options.h"

#include <charconv>
#include <limits>

#include "sim/DeviceState.h"

namespace kx5::simapp {

namespace {

// The error messages of --reply-delay and --split spell these two limits out, so they have to
// change together.
constexpr long long kMaxReplyDelayMs = 60'000;
constexpr int kMaxSplit = 104;  // a reply frame is at most 104 bytes

// Accepts text only if the whole of it is a decimal number from min to max. from_chars skips no
// spaces and takes no plus sign, so " 5" and "+5" fail at once, while "5x" fails because end stops
// before the x. A number too big for long long is reported in ec. On failure out keeps its old
// value.
bool ParseNumber(const std::string& text, long long min, long long max, long long& out) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
    return false;
  }
  out = value;
  return true;
}

bool ParseCode(const std::string& text, std::uint8_t& code) {
  long long value = 0;
  // The range makes the cast below lossless: "255" passes, "256" is refused instead of wrapping to
  // 0.
  if (!ParseNumber(text, 0, 255, value)) return false;
  code = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine result;
  SimOptions& o = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Options with a value take it from the next argument.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    long long number = 0;
    const auto fail = [&](const std::string& why) {
      result.error = arg + ": " + why;
      return result;
    };
    if (arg == "--help" || arg == "-h") {
      result.help = true;
    } else if (arg == "--state") {
      if (!value(o.stateFile) || o.stateFile.empty()) return fail("needs a file name");
    } else if (arg == "--save-state") {
      if (!value(o.saveStateFile) || o.saveStateFile.empty()) return fail("needs a file name");
    } else if (arg == "--no-pacing") {
      o.pacing = false;
    } else if (arg == "--until-stdin-closes") {
      o.untilStdinCloses = true;
    } else if (arg == "--ignore-first") {
      if (!value(v)) return fail("needs CODE:N");
      const auto colon = v.find(':');
      std::uint8_t code = 0;
      if (colon == std::string::npos || !ParseCode(v.substr(0, colon), code) ||
          !ParseNumber(v.substr(colon + 1), 0, std::numeric_limits<int>::max(), number)) {
        return fail("\"" + v + "\" is not CODE:N (code 0 to 255, N 0 or more)");
      }
      o.faults.ignoreFirst[code] = static_cast<int>(number);
    } else if (arg == "--silent-after") {
      std::uint8_t code = 0;
      if (!value(v) || !ParseCode(v, code)) return fail("needs a command code 0 to 255");
      o.faults.silentAfter = code;
    } else if (arg == "--corrupt-on-write") {
      std::uint8_t code = 0;
      if (!value(v) || !ParseCode(v, code)) return fail("needs a parameter's read code 0 to 255");
      o.faults.corruptOnWrite = code;
    } else if (arg == "--refuse-password") {
      o.faults.refusePassword = true;
    } else if (arg == "--noise") {
      Bytes noise;
      std::string why;
      if (!value(v)) return fail("needs hex bytes");
      if (!sim::ParseHexBytes(v, noise, &why)) return fail(why);
      if (noise.empty()) return fail("needs hex bytes");
      o.faults.noiseBeforeReply = noise;
    } else if (arg == "--split") {
      if (!value(v) || !ParseNumber(v, 1, kMaxSplit, number))
        return fail("needs a number of pieces 1 to 104");
      o.faults.splitReplyInto = static_cast<int>(number);
    } else if (arg == "--withhold-acks") {
      if (!value(v) || !ParseNumber(v, 0, std::numeric_limits<int>::max(), number)) {
        return fail("needs a number of blocks 0 or more");
      }
      o.faults.withholdAcks = static_cast<int>(number);
    } else if (arg == "--reply-delay") {
      if (!value(v) || !ParseNumber(v, 0, kMaxReplyDelayMs, number))
        return fail("needs milliseconds 0 to 60000");
      o.replyDelay = Millis(number);
    } else if (arg == "--record-gap") {
      if (!value(v) || !ParseNumber(v, 0, kMaxReplyDelayMs, number))
        return fail("needs milliseconds 0 to 60000");
      o.recordGap = Millis(number);
    } else if (arg == "--silent") {
      o.faults.silent = true;
    } else {
      result.error = "unknown option \"" + arg + "\" (see --help)";
      return result;
    }
  }
  return result;
}

std::string HelpText() {
  // A raw string, kept exactly as laid out here. Its option list and the branches of
  // ParseCommandLine have to be kept in step by hand.
  return R"(Usage: kx5-sim [OPTIONS]

A simulated KX-5 on a pseudo-terminal. The first line of the output is the
path of the terminal to open as the serial port; the simulator then answers
until it is interrupted (SIGINT, SIGTERM) or, with --until-stdin-closes, until
its standard input is closed.

Options:
  --state FILE           start from the device state in FILE
  --save-state FILE      write the device state to FILE on exit (atomically)
  --no-pacing            pass bytes at once instead of at 4800 baud
  --until-stdin-closes   also stop when standard input reaches its end
  --reply-delay MS       time between a command and its reply (default 20)
  --record-gap MS        time between the log's records (default 25; 0: back to back)
  -h, --help             this text

Faults:
  --ignore-first CODE:N  leave the first N frames of command CODE unanswered
                         (may be given for several codes)
  --silent-after CODE    answer nothing more once command CODE was answered
  --corrupt-on-write CODE  store the value written to parameter CODE (its read
                         code) with its first byte changed, and confirm it
  --silent               answer nothing at all
  --refuse-password      refuse every password at login
  --noise HEX            send these bytes before every reply, e.g. "FF 00"
  --split N              send every reply in N pieces, 5 ms apart
  --withhold-acks N      leave the first N firmware block frames (resends too) unacknowledged

State file: one item per line; values are hexadecimal bytes, written apart
("39 31") or together ("3931"); blank lines and lines starting with # are
skipped. Items that are missing keep the defaults, except the event log, which
is exactly the "log" lines of the file.
  password HEX           the access password, 0 to 252 bytes (default 9137)
  version HEX            the firmware version byte (default 30, version 1.0)
  status HEX             a fixed 13-byte status record (default: a live record)
  param CODE HEX         a parameter by its even read code 4 to 84, 0 to 252 bytes
  log HEX                one 8-byte event record, oldest first; may repeat
  clock HEX              the clock as last set, 6 bytes: year month day hour minute second

Exit status: 0 stopped normally, 1 the terminal could not be opened or the
state could not be saved, 2 wrong command line, 3 the state file is bad.
)";
}

}  // namespace kx5::simapp
