// A build without Qt: no service report (its PDF is painted with Qt).
#include "cli/Report.h"

namespace kx5::cli {

struct ReportSupport::Painter {};

ReportSupport::ReportSupport(int& argc, char** argv) : argc_(argc), argv_(argv) {}

ReportSupport::~ReportSupport() = default;

bool ReportSupport::inThisBuild() { return false; }

ReportWriter ReportSupport::writer() { return {}; }

}  // namespace kx5::cli
