#pragma once
// The kx5-sim program: a simulated KX-5 served on a pseudo-terminal until the
// program is told to stop.
#include <ostream>
#include <string>
#include <vector>

#include "simapp/Options.h"

namespace kx5::simapp {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // no terminal, or the state could not be saved
inline constexpr int kExitUsage = 2;
inline constexpr int kExitBadState = 3;

// Prints the terminal's path as the first line of `out` and serves until
// SIGINT, SIGTERM or (if asked) the end of standard input.
int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);

int SimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace kx5::simapp
