#include "platform/IniSettings.h"

#include <optional>

#include "platform/AtomicFile.h"
#include "platform/FileAccess.h"
#include "platform/Utf8.h"

namespace kx5 {

namespace {

constexpr char kGeneral[] = "General";  // the section of keys without a "/"

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return (c | 0x20) - 'a' + 10;
}

std::string Trim(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

// Key names take upper-case digits, escapes in values lower-case ones, as QSettings writes them.
std::string HexOf(unsigned value, int digits = 0, bool upper = false) {
  const char* kDigits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value);
  while (static_cast<int>(text.size()) < digits) text.insert(text.begin(), '0');
  return text;
}

// Key names: letters, digits, "-", "_" and "." as they are; others as %XX (up to
// U+00FF) or %UXXXX; a "/" inside the part after the section's name as "\".
std::string EscapeKey(const std::string& key) {
  std::string out;
  for (const char32_t c : Utf8ToU32(key)) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.') {
      out += static_cast<char>(c);
    } else if (c == '/') {
      out += '\\';
    } else if (c <= 0xFF) {
      out += "%" + HexOf(c, 2, true);
    } else {
      out += "%U" + HexOf(c, 4, true);
    }
  }
  return out;
}

std::string UnescapeKey(const std::string& key) {
  std::u32string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] == '\\') {
      out += U'/';
    } else if (key[i] == '%' && i + 5 < key.size() && key[i + 1] == 'U' && IsHexDigit(key[i + 2]) &&
               IsHexDigit(key[i + 3]) && IsHexDigit(key[i + 4]) && IsHexDigit(key[i + 5])) {
      char32_t c = 0;
      for (int d = 2; d < 6; ++d) c = c * 16 + static_cast<char32_t>(HexValue(key[i + d]));
      out += c;
      i += 5;
    } else if (key[i] == '%' && i + 2 < key.size() && IsHexDigit(key[i + 1]) && IsHexDigit(key[i + 2])) {
      out += static_cast<char32_t>(HexValue(key[i + 1]) * 16 + HexValue(key[i + 2]));
      i += 2;
    } else {
      out += static_cast<unsigned char>(key[i]);
    }
  }
  return U32ToUtf8(out);
}

// A text value as QSettings writes it: a leading "@" doubled, control characters,
// quotes and backslashes escaped, and the whole in quotes when it holds ";", ",",
// "=" or starts or ends with a blank.
std::string EscapeValue(const std::string& value) {
  std::string out = value.starts_with('@') ? "@" : "";
  bool quotes = false;
  bool escapeNextIfHexDigit = false;
  for (const char c : value) {
    if (c == ';' || c == ',' || c == '=') quotes = true;
    if (escapeNextIfHexDigit && IsHexDigit(c)) {
      out += "\\x" + HexOf(static_cast<unsigned char>(c));
      continue;
    }
    escapeNextIfHexDigit = false;
    switch (c) {
      case '\0':
        out += "\\0";
        escapeNextIfHexDigit = true;
        break;
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (static_cast<unsigned char>(c) <= 0x1F) {
          out += "\\x" + HexOf(static_cast<unsigned char>(c));
          escapeNextIfHexDigit = true;
        } else {
          out += c;  // UTF-8 as it is
        }
    }
  }
  if (quotes || (!out.empty() && (out.front() == ' ' || out.back() == ' '))) out = "\"" + out + "\"";
  return out;
}

// The value part of a line, back to its text; nullopt for what is no text (a
// variant of another type, an invalid one). Parts an unquoted "," separates
// (a list) are joined as QSettings shows such a list as one text.
std::optional<std::string> UnescapeValue(const std::string& raw) {
  const std::string text = Trim(raw);
  if (text.starts_with("@Invalid()") || text.starts_with("@Variant(") || text.starts_with("@ByteArray(") ||
      text.starts_with("@Point(") || text.starts_with("@Rect(") || text.starts_with("@Size("))
    return std::nullopt;
  std::u32string out;
  bool quoted = false;
  std::size_t i = text.starts_with("@@") ? 1 : 0;
  std::size_t keptBlanks = 0;  // blanks outside quotes at the end are dropped
  const auto add = [&](char32_t c, bool blankOutside) {
    out += c;
    keptBlanks = blankOutside ? keptBlanks + 1 : 0;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      keptBlanks = 0;
    } else if (!quoted && c == ';') {
      break;  // a comment
    } else if (!quoted && c == ',') {
      out.resize(out.size() - keptBlanks);
      out += U", ";
      while (i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) ++i;
      keptBlanks = 0;
    } else if (c == '\\' && i + 1 < text.size()) {
      const char e = text[++i];
      switch (e) {
        case 'a':
          add(U'\a', false);
          break;
        case 'b':
          add(U'\b', false);
          break;
        case 'f':
          add(U'\f', false);
          break;
        case 'n':
          add(U'\n', false);
          break;
        case 'r':
          add(U'\r', false);
          break;
        case 't':
          add(U'\t', false);
          break;
        case 'v':
          add(U'\v', false);
          break;
        case 'x': {
          char32_t code = 0;
          while (i + 1 < text.size() && IsHexDigit(text[i + 1])) code = code * 16 + HexValue(text[++i]);
          add(code, false);
          break;
        }
        default:
          if (e >= '0' && e <= '7') {
            char32_t code = static_cast<char32_t>(e - '0');
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7')
              code = code * 8 + static_cast<char32_t>(text[++i] - '0');
            add(code, false);
          } else {
            add(static_cast<unsigned char>(e), false);  // \" \' \? \\ and any other
          }
      }
    } else {
      // UTF-8 bytes pass as they are; they are put together again below.
      add(static_cast<unsigned char>(c), !quoted && (c == ' ' || c == '\t'));
    }
  }
  out.resize(out.size() - keptBlanks);
  // Bytes of 0x80 and above are the file's UTF-8; escapes above them are code points.
  std::string bytes;
  std::u32string points;
  const auto flush = [&] {
    if (bytes.empty()) return;
    points += Utf8ToU32(bytes);
    bytes.clear();
  };
  for (const char32_t c : out) {
    if (c >= 0x80 && c <= 0xFF) {
      bytes += static_cast<char>(c);
    } else {
      flush();
      points += c;
    }
  }
  flush();
  return U32ToUtf8(points);
}

}  // namespace

std::map<std::string, std::string, std::less<>> ParseIni(const std::string& text) {
  std::map<std::string, std::string, std::less<>> values;
  std::string section;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line[0] == '[') {
      const auto close = line.find(']');
      section = UnescapeKey(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      if (section == kGeneral) section.clear();
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = UnescapeKey(Trim(line.substr(0, equals)));
    if (key.empty()) continue;
    const auto value = UnescapeValue(line.substr(equals + 1));
    if (!value) continue;
    values[section.empty() ? key : section + "/" + key] = *value;
  }
  return values;
}

std::string FormatIni(const std::map<std::string, std::string, std::less<>>& values) {
  // Section by section, [General] first, as QSettings writes them.
  std::map<std::string, std::string> sections;
  std::string general;
  for (const auto& [key, value] : values) {
    const auto slash = key.find('/');
    if (slash == std::string::npos) {
      general += EscapeKey(key) + "=" + EscapeValue(value) + "\n";
    } else {
      sections[key.substr(0, slash)] += EscapeKey(key.substr(slash + 1)) + "=" + EscapeValue(value) + "\n";
    }
  }
  std::string text;
  if (!general.empty()) text += std::string("[") + kGeneral + "]\n" + general;
  for (const auto& [name, lines] : sections)
    text += (text.empty() ? "" : "\n") + ("[" + EscapeKey(name) + "]\n") + lines;
  return text;
}

namespace {

std::map<std::string, std::string, std::less<>> ReadIniFile(const std::filesystem::path& file) {
  FileReadError error{};
  constexpr std::size_t kLimit = 1 << 20;  // a settings file is a few lines
  const auto bytes = ReadRegularFile(PathToUtf8(file), kLimit, error);
  if (!bytes) return {};
  return ParseIni(std::string(bytes->begin(), bytes->end()));
}

}  // namespace

IniSettings::IniSettings(std::filesystem::path file) : file_(std::move(file)) {
  if (!file_.empty()) values_ = ReadIniFile(file_);
}

std::string IniSettings::value(std::string_view key) const {
  const auto it = values_.find(key);
  return it != values_.end() ? it->second : defaultSetting(key);
}

void IniSettings::setValue(std::string_view key, const std::string& value) {
  values_[std::string(key)] = value;
  if (!keepsChanges_ || file_.empty()) return;
  auto stored = ReadIniFile(file_);
  stored[std::string(key)] = value;
  std::error_code ignored;
  std::filesystem::create_directories(file_.parent_path(), ignored);
  // A setting that cannot be kept costs only the next run's convenience.
  WriteFileAtomically(PathToUtf8(file_), FormatIni(stored));
}

}  // namespace kx5
