#pragma once
// The service report as plain data: the device's status as last read, in words,
// the configuration as labelled tables, the temperature chart and the event log.
// ReportPages lays it out as pages; a front-end only draws them. It is built from
// values (ReportInputs): the window fills them from what it shows, kx5ctl from
// what the services brought.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/ConfigFields.h"
#include "eventlog/DownloadedLog.h"
#include "eventlog/LogChart.h"
#include "platform/Color.h"
#include "platform/Host.h"
#include "status/StatusRecord.h"

namespace kx5 {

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

// What a report is made of.
struct ReportInputs {
  std::optional<std::string> version;  // "KX-5 v 1.2" once read from the device logged in
  int statusReplies = 0;               // none: the status was never read
  StatusReply status;                  // the latest status reply
  LocalDateTime statusTime;            // when it came
  bool loggedIn = false;               // else the status is of the moment before the link went
  std::string smsLimit, voiceLimit;    // the day's limits the counters are shown against
  // A configuration field's cell: its text, its chosen item, its box ("X" and "-" in a grid
  // of boxes, else "tak" and "nie").
  std::function<std::string(const FieldMeta& field, bool gridOfBoxes)> cell;
  std::string operatorShown;                  // the operator list's choice beside the SMS centre
  std::optional<ChartThresholds> thresholds;  // drawn once they came from the device or a file
  DownloadedLog log;                          // the log as the device sent it
};

ServiceReport BuildServiceReport(const ReportInputs& inputs, const LocalDateTime& now);

// The cells of a configuration value, as the window shows them once it holds it.
std::string ConfigurationCell(const Configuration& config, const FieldMeta& field, bool gridOfBoxes);
// The operator whose SMS centre `config` holds, else "inny", as the window picks it for a file.
std::string OperatorOf(const Configuration& config);

// The name the report's save dialog offers: "raport_YYYY-MM-DD.pdf".
std::string ReportFileName(const LocalDateTime& now);

inline constexpr char kReportSaved[] = "Zapisano raport serwisowy";
inline constexpr char kReportTitle[] = "Raport serwisowy KX-5";
inline constexpr char kReportChartHeading[] = "Wykres temperatury";
inline constexpr char kReportLogHeading[] = "Rejestr zdarzeń";

}  // namespace kx5
