// The service report of a full log (4095 records): composed as pages in the core and written as
// the PDF kx5ctl report and the window save; the status and configuration as short tables.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "FullLog.h"
#include "app/ReportPages.h"
#include "eventlog/LogFormat.h"
#include "pdf/PdfPages.h"

namespace {

kx5::ServiceReport FullReport() {
  kx5::ServiceReport r;
  r.title = kx5::kReportTitle;
  r.date = "2026-12-15 10:00:00";
  kx5::ReportTable status{"Modem GSM", {}, {{"Stan modemu", "Połączony z siecią GSM"}, {"Zdarzenia", "5"}}};
  kx5::ReportTable grid{
      "Opcje wejść: SMS", {"Telefon", "IN1", "IN2", "IN3", "IN4", "IN5", "T1", "BT", "ZS"}, {}};
  for (int phone = 1; phone <= 8; ++phone) {
    grid.rows.push_back({std::to_string(phone)});
    for (int i = 0; i < 8; ++i) grid.rows.back().emplace_back(i % 3 ? "-" : "X");
  }
  r.sections.push_back({"Stan urządzenia", {status}});
  r.sections.push_back({"Konfiguracja", {grid, grid}});
  const std::vector<kx5::EventRecord> records = kx5::bench::FullLogRecords();
  r.chart = kx5::BuildLogChart(records, kx5::ChartThresholds{2, 8});
  for (const kx5::EventRecord& record : records)
    if (const auto line = kx5::FormatEventLine(record)) r.log.push_back(*line);
  return r;
}

void BM_ComposeReportOfFullLog(benchmark::State& state) {
  const kx5::ServiceReport report = FullReport();
  const kx5::pdf::PdfTextMetrics metrics;
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto composed = kx5::ComposeServiceReport(report, metrics);
    pages = composed.size();
    benchmark::DoNotOptimize(composed.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_ComposeReportOfFullLog)->Unit(benchmark::kMillisecond);

// What the command does: compose, write the PDF's bytes and replace the file.
void BM_WriteReportOfFullLog(benchmark::State& state) {
  const kx5::ServiceReport report = FullReport();
  const std::string file = (std::filesystem::temp_directory_path() / "kx5-bench-report.pdf").string();
  for (auto _ : state) {
    std::string why;
    if (!kx5::WriteServiceReportPdf(report, file, why)) state.SkipWithError(why.c_str());
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
  std::filesystem::remove(file);
}
BENCHMARK(BM_WriteReportOfFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
