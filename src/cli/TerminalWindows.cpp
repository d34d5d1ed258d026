// kx5ctl's terminal and local time on Windows: the console is switched to UTF-8,
// so the texts go out as they are.
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "cli/Terminal.h"

namespace kx5::cli {

void SetUpTerminal() { SetConsoleOutputCP(CP_UTF8); }

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }
bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

std::string ToTerminal(const std::string& utf8) { return utf8; }

std::tm LocalTime(std::time_t t) {
  std::tm tm{};
  localtime_s(&tm, &t);
  return tm;
}

}  // namespace kx5::cli
