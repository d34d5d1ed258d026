#pragma once
// The command line of kx5ctl.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kx5::cli {

enum ExitCode : int {
  kDone = 0,
  kFailed = 1,  // the device did not answer or the operation failed
  kUsage = 2,
  kBadFile = 3,
  kPortError = 4,  // the port cannot be opened
  kPasswordRefused = 5,
  kDiffers = 6,  // diff: the configurations differ
};

struct Options {
  std::optional<std::string> port;
  std::optional<std::string> password;  // from --password or KX5_PASSWORD; never printed
  bool json = false;
  bool simulate = false;
  bool help = false;
  bool version = false;  // --version: the program's name and version, nothing else
  std::string command;
  std::vector<std::string> args;  // the command's own arguments, options removed
  // Command options.
  std::optional<std::string> out, pdf, csv;
  bool yes = false;
  bool verify = true;                 // write-config reads back and compares; --no-verify
  std::optional<std::string> backup;  // write-config, firmware: the device's configuration saved first
  std::chrono::seconds idleTimeout{15};
  // --wait-port: how long the port given by --port may take to appear.
  std::optional<std::chrono::seconds> waitPort;
};

// Parses the arguments after the program name. `passwordFromEnvironment` is the
// value of KX5_PASSWORD, if set. On a usage error returns nullopt and says why.
// `withReport`: whether this build has the command report (its PDF needs Qt).
std::optional<Options> ParseArguments(const std::vector<std::string>& args,
                                      const std::optional<std::string>& passwordFromEnvironment,
                                      std::string& error, bool withReport = true);

std::string Usage(bool withReport = true);
// "kx5ctl 1.01"
std::string VersionText();
// Help of one command; empty for an unknown command.
std::string CommandHelp(const std::string& command, bool withReport = true);

}  // namespace kx5::cli
