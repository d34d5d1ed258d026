#pragma once
// kx5ctl's commands, each run on the services the window presents (session,
// configuration transfer, log download, maintenance, backups, report), without a
// window model: the same exchanges, waits, files and messages.
#include <functional>
#include <ostream>

#include "cli/CliHost.h"
#include "cli/Options.h"
#include "services/Report.h"
#include "services/Services.h"
#include "status/StatusRecord.h"

namespace kx5::cli {

struct CliContext {
  Services services;
  CliHost& host;
  std::ostream& out;
  std::ostream& err;
  bool progressToTerminal = false;  // draw a progress bar on err
  // The PDF writer of the service report (the Qt layer's), for the command report.
  std::function<bool(const ServiceReport& report, const std::string& file, std::string& why)> writeReport{};
};

int RunCommand(const Options& options, CliContext& context);

// A whole status record as a JSON object, and as lines for people.
std::string StatusJson(const StatusRecord& status);
std::string StatusText(const StatusRecord& status);

}  // namespace kx5::cli
