#pragma once
// The service report's PDF where this build of kx5ctl has it: the Qt build paints
// it (ReportQt.cpp); a build without Qt has no command report (ReportMissing.cpp).
#include <functional>
#include <memory>
#include <string>

#include "app/ServiceReport.h"

namespace kx5::cli {

using ReportWriter =
    std::function<bool(const ServiceReport& report, const std::string& file, std::string& why)>;

class ReportSupport {
 public:
  ReportSupport(int& argc, char** argv);
  ~ReportSupport();
  ReportSupport(const ReportSupport&) = delete;
  ReportSupport& operator=(const ReportSupport&) = delete;

  static bool inThisBuild();
  // Writes the report's PDF; empty without the command report.
  ReportWriter writer();

 private:
  struct Painter;
  int& argc_;
  char** argv_;
  std::unique_ptr<Painter> painter_;
};

}  // namespace kx5::cli
