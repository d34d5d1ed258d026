#pragma once
// The service report and the printed event log laid out as pages, once, in the
// core: the PDF writer and the window's printer only draw these pages.
#include <string>
#include <vector>

#include "platform/Page.h"
#include "services/Report.h"

namespace kx5 {

// A4 portrait, 15 mm margins (12 mm at the foot); every page closes with "strona N z M".
std::vector<Page> ComposeServiceReport(const ServiceReport& report, const TextMetrics& metrics);

// The event log as the view holds it, each line in its colour, under a title; the same footer.
std::vector<Page> ComposeLogPages(const std::string& title, const std::vector<TextLine>& lines,
                                  const TextMetrics& metrics);

// The report as a PDF file (text in the standard fonts with Windows-1250 letters, the chart as
// vector lines), written in one step: a file that cannot be written is left as it was.
bool WriteServiceReportPdf(const ServiceReport& report, const std::string& file, std::string& why);

}  // namespace kx5
