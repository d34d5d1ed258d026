#pragma once
// The service report as plain data: the device's status as last read, in words,
// the configuration as labelled tables, the temperature chart and the event log.
// ReportPages lays it out as pages; a front-end only draws them.
#include <optional>
#include <string>
#include <vector>

#include "eventlog/LogChart.h"
#include "platform/Color.h"
#include "platform/Host.h"

namespace kx5 {

class TMain;

struct ReportCell {
  // A plain text is a cell: the tables are written as lists of texts.
  ReportCell(std::string t = {}) : text(std::move(t)) {}  // NOLINT(google-explicit-constructor)
  ReportCell(const char* t) : text(t) {}                  // NOLINT(google-explicit-constructor)
  ReportCell(std::string t, Color f) : text(std::move(t)), fill(f) {}
  std::string text;
  std::optional<Color> fill;  // the colour the window shows it in (status panels)
};

struct ReportTable {
  std::string title;                // may be empty
  std::vector<std::string> header;  // column headings; empty when the first column labels the rows
  std::vector<std::vector<ReportCell>> rows;
};

struct ReportSection {
  std::string heading;
  std::vector<ReportTable> tables;
};

struct ServiceReport {
  std::string title;  // "Raport serwisowy KX-5"
  std::string date;   // when it was made: "2026-12-15 13:30:00"
  std::vector<ReportSection> sections;
  LogChart chart;
  std::vector<TextLine> log;  // the event log as the device sent it (LogPanel::DownloadedLines)
  // The note of a log that did not arrive whole ("Rejestr niepełny: ..."); empty when it did.
  // The first page carries it, so that nobody takes the report for the whole history.
  std::string logNote;
};

// What the window shows now. The chart draws the thresholds once they came from
// the device or a file.
ServiceReport BuildServiceReport(const TMain& main, const LocalDateTime& now);
LogChart WindowLogChart(const TMain& main);
// The name the report's save dialog offers: "raport_YYYY-MM-DD.pdf".
std::string ReportFileName(const LocalDateTime& now);

inline constexpr char kReportTitle[] = "Raport serwisowy KX-5";
inline constexpr char kReportChartHeading[] = "Wykres temperatury";
inline constexpr char kReportLogHeading[] = "Rejestr zdarzeń";

}  // namespace kx5
