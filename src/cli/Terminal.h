#pragma once
// What kx5ctl needs from the system about its terminal and the local time: one
// file per system (TerminalPosix.cpp, TerminalWindows.cpp).
#include <ctime>
#include <string>

namespace kx5::cli {

// Prepares the terminal for the program's texts (on Windows: a UTF-8 console).
void SetUpTerminal();
bool StdoutIsTerminal();
bool StderrIsTerminal();
// UTF-8 text in the terminal's own encoding; a character it cannot show becomes "?".
std::string ToTerminal(const std::string& utf8);
// The local time of `t`.
std::tm LocalTime(std::time_t t);

}  // namespace kx5::cli
