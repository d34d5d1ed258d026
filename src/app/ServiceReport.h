#pragma once
// The service report of what the window shows now.
#include "eventlog/LogChart.h"
#include "platform/Host.h"
#include "services/Report.h"

namespace kx5 {

class TMain;

// The chart draws the thresholds once they came from the device or a file.
ServiceReport BuildServiceReport(const TMain& main, const LocalDateTime& now);
LogChart WindowLogChart(const TMain& main);

}  // namespace kx5
