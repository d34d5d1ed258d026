// Building the chart model of a full log (4095 records): points, markers and
// the span, as the window's "Wykres" tab and the service report do.
#include <benchmark/benchmark.h>

#include "FullLog.h"
#include "eventlog/LogChart.h"

namespace {

void BM_ChartModelOfFullLog(benchmark::State& state) {
  const std::vector<kx5::EventRecord> records = kx5::bench::FullLogRecords();
  std::size_t points = 0;
  for (auto _ : state) {
    const kx5::LogChart chart = kx5::BuildLogChart(records, kx5::ChartThresholds{2, 8});
    points = chart.points.size() + chart.markers.size();
    benchmark::DoNotOptimize(chart.points.data());
  }
  state.counters["points_and_markers"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * kx5::bench::kFullLog);
}
BENCHMARK(BM_ChartModelOfFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
