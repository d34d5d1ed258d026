/*
 * Turns the lasting state of the simulated device into text and back. Loading goes from file to
 * text to a DeviceState, one line at a time through ParseItem, and from there onto a device;
 * saving captures the device and formats the result. Optional fields keep an item that was not
 * given apart from one that is empty. Parsing fills a private copy, so the caller's state changes
 * after the last line has passed. The size limits used in reading also filter what is captured.
 */
#include "sim/DeviceState.h"

#include <charconv>
#include <fstream>
#include <set>

#include "eventlog/EventRecord.h"
#include "link/Commands.h"
#include "platform/FileAccess.h"
#include "sim/Kx5Device.h"
#include "status/StatusRecord.h"

namespace kx5::sim {

namespace {

constexpr std::size_t kStatusSize = StatusRecord::kSize;
constexpr std::size_t kLogRecordSize = EventRecord::kSize;
constexpr std::size_t kClockSize = 6;
constexpr std::size_t kMaxFrameData = 252;  // what one command frame can carry

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Strips carriage returns too, so lines ending in CR LF read like plain ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (IsBlank(s.front()) || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the first word of `s`; `s` keeps the rest.
std::string_view NextWord(std::string_view& s) {
  // The word and the rest are views into the caller's text, which must outlive them. An empty word
  // means nothing is left and ends the loop in ParseHexBytes.
  s = Trim(s);
  std::size_t end = 0;
  while (end < s.size() && !IsBlank(s[end])) ++end;
  const std::string_view word = s.substr(0, end);
  s = Trim(s.substr(end));
  return word;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsParameterReadCode(int code) {
  return code >= cmd::kFirstParameterRead && code <= cmd::kLastParameterRead && code % 2 == 0;
}

// A piece of the file for a message: short, and printable whatever the file holds.
std::string Quote(std::string_view text) {
  // A text of 30 characters shows its first 24 and three dots; bytes outside printable ASCII
  // become question marks.
  constexpr std::size_t kLongest = 24;
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return out + (text.size() > kLongest ? "...\"" : "\"");
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool ParseSized(std::string_view text, std::size_t min, std::size_t max, const char* what, Bytes& out,
                std::string& error) {
  // `out` is filled before its size is checked, so callers must not use it after a failure.
  if (!ParseHexBytes(text, out, &error)) return false;
  if (out.size() < min || out.size() > max) {
    error = std::string(what) +
            (min == max ? " must be exactly " + std::to_string(min)
                        : " must be " + std::to_string(min) + " to " + std::to_string(max)) +
            " bytes, not " + std::to_string(out.size());
    return false;
  }
  return true;
}

// One line's item into `state`; false with the reason in `error`.
bool ParseItem(std::string_view key, std::string_view rest, DeviceState& state, std::set<std::string>& seen,
               std::string& error) {
  const std::string name(key);
  // A log line may repeat, and param is checked by its code further down; the set catches the
  // other names.
  if (name != "log" && name != "param" && !seen.insert(name).second) {
    error = Quote(name) + " given twice";
    return false;
  }
  Bytes value;
  if (name == "password") {
    if (!ParseSized(rest, 0, kMaxFrameData, "password", value, error)) return false;
    state.password = value;
  } else if (name == "version") {
    if (!ParseSized(rest, 1, 1, "version", value, error)) return false;
    state.version = value[0];
  } else if (name == "status") {
    if (!ParseSized(rest, kStatusSize, kStatusSize, "status", value, error)) return false;
    state.status = value;
  } else if (name == "clock") {
    if (!ParseSized(rest, kClockSize, kClockSize, "clock", value, error)) return false;
    state.clock = value;
  } else if (name == "log") {
    if (!ParseSized(rest, kLogRecordSize, kLogRecordSize, "log record", value, error)) return false;
    state.logRecords.push_back(value);
  } else if (name == "param") {
    const std::string_view codeText = NextWord(rest);
    int code = -1;
    // from_chars stops at the first character it cannot use, so the end must also be the end of
    // the word: "4x" is refused, as is a number too big for int. After the range check the code
    // fits in one byte.
    const auto [end, ec] = std::from_chars(codeText.data(), codeText.data() + codeText.size(), code);
    if (codeText.empty() || ec != std::errc() || end != codeText.data() + codeText.size() ||
        !IsParameterReadCode(code)) {
      error = "parameter read code must be an even number 4 to 84, not " + Quote(codeText);
      return false;
    }
    if (state.parameters.count(static_cast<std::uint8_t>(code))) {
      error = "parameter " + std::to_string(code) + " given twice";
      return false;
    }
    // No bytes is a valid value: "param 4" alone stores an empty one, which differs from leaving
    // the line out.
    if (!ParseSized(rest, 0, kMaxFrameData, "parameter value", value, error)) return false;
    state.parameters[static_cast<std::uint8_t>(code)] = value;
  } else {
    error = "unknown item " + Quote(name);
    return false;
  }
  return true;
}

// An empty value is written as the bare key, which ParseItem reads back as empty where zero length
// is allowed.
void AppendLine(std::string& out, const std::string& key, const Bytes& value) {
  out += key;
  if (!value.empty()) out += ' ' + toHex(value);
  out += '\n';
}

}  // namespace

bool ParseHexBytes(std::string_view text, Bytes& out, std::string* error) {
  Bytes bytes;
  std::string_view rest = text;
  for (std::string_view word = NextWord(rest); !word.empty(); word = NextWord(rest)) {
    for (char c : word) {
      // Digits are checked before pairs are made, so HexDigit cannot return -1 in the conversion
      // below.
      if (HexDigit(c) < 0) return Fail(error, Quote(word) + " is not hexadecimal");
    }
    // A byte cannot be split over two words: "3931" and "39 31" give the same two bytes, but "3
    // 931" fails.
    if (word.size() % 2 != 0) return Fail(error, "truncated hex byte in " + Quote(word));
    for (std::size_t i = 0; i < word.size(); i += 2) {
      bytes.push_back(static_cast<std::uint8_t>(HexDigit(word[i]) * 16 + HexDigit(word[i + 1])));
    }
  }
  out = std::move(bytes);
  return true;
}

bool ParseDeviceState(std::string_view text, DeviceState& state, std::string& error) {
  DeviceState parsed;
  std::set<std::string> seen;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Counted before blank and comment lines are skipped, so the number in a message matches the
    // file.
    ++lineNumber;
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    const std::string_view key = NextWord(line);
    std::string reason;
    if (!ParseItem(key, line, parsed, seen, reason)) {
      error = "line " + std::to_string(lineNumber) + ": " + reason;
      return false;
    }
  }
  state = std::move(parsed);
  return true;
}

std::string FormatDeviceState(const DeviceState& state) {
  std::string out = "# KX-5 simulator state\n";
  if (state.password) AppendLine(out, "password", *state.password);
  if (state.version) AppendLine(out, "version", Bytes{*state.version});
  if (state.status) AppendLine(out, "status", *state.status);
  for (const auto& [code, value] : state.parameters) AppendLine(out, "param " + std::to_string(code), value);
  for (const auto& record : state.logRecords) AppendLine(out, "log", record);
  if (state.clock) AppendLine(out, "clock", *state.clock);
  return out;
}

bool LoadDeviceState(const std::string& path, DeviceState& state, std::string& error) {
  std::ifstream file(PathFromUtf8(path), std::ios::binary);
  if (!file) {
    error = path + ": cannot open the file";
    return false;
  }
  std::string text;
  char buffer[4096];
  // The last read comes up short and fails, yet gcount still holds its bytes; the read after it
  // gives zero and ends the loop. Checking the size per block stops reading at most one 4096-byte
  // block past the limit.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxStateFileSize) {
      error = path + ": the file is larger than " + std::to_string(kMaxStateFileSize) + " bytes";
      return false;
    }
  }
  // Reaching the end sets the fail bit as well, so the bad bit is what marks a real read error.
  if (file.bad()) {
    error = path + ": cannot read the file";
    return false;
  }
  if (!ParseDeviceState(text, state, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Absent optional items leave the device as it is, and parameters are replaced one code at a time.
// A given status also turns live status off, or the next status poll would overwrite it.
void ApplyDeviceState(const DeviceState& state, Kx5Device& device) {
  if (state.password) device.password = toString(*state.password);
  if (state.version) device.version = *state.version;
  if (state.status) {
    device.status = *state.status;
    device.liveStatus = false;
  }
  for (const auto& [code, value] : state.parameters) device.parameters[code] = value;
  // The log is exactly what the file lists, so an erased log stays erased.
  device.logRecords = state.logRecords;
  if (state.clock) device.clock = *state.clock;
}

DeviceState CaptureDeviceState(const Kx5Device& device) {
  // Only what a state file can hold is kept, so that a saved file always loads again.
  DeviceState state;
  if (device.password.size() <= kMaxFrameData) state.password = toBytes(device.password);
  state.version = device.version;
  // A live status is left out, so that applying the saved state does not freeze it.
  if (!device.liveStatus && device.status.size() == kStatusSize) state.status = device.status;
  for (const auto& [code, value] : device.parameters) {
    if (IsParameterReadCode(code) && value.size() <= kMaxFrameData) state.parameters[code] = value;
  }
  for (const auto& record : device.logRecords) {
    if (record.size() == kLogRecordSize) state.logRecords.push_back(record);
  }
  if (device.clock.size() == kClockSize) state.clock = device.clock;
  return state;
}

}  // namespace kx5::sim
