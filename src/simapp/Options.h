#pragma once
// The command line of kx5-sim.
#include <optional>
#include <string>
#include <vector>

#include "platform/EventLoop.h"
#include "sim/Kx5Device.h"

namespace kx5::simapp {

struct SimOptions {
  std::string stateFile;      // empty: start from the built-in defaults
  std::string saveStateFile;  // empty: keep nothing on exit
  bool pacing = true;
  bool untilStdinCloses = false;
  std::optional<Millis> replyDelay;
  std::optional<Millis> recordGap;  // between the log's records
  sim::Faults faults;
};

struct ParsedCommandLine {
  SimOptions options;
  bool help = false;
  std::string error;  // non-empty: the command line is wrong
};

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// --help: usage, options, faults and the state file format.
std::string HelpText();

}  // namespace kx5::simapp
