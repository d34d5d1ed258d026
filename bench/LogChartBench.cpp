// Building the chart model of a full log (4095 records): points, markers and
// the span, as the window's "Wykres" tab and the service report do.
#include <benchmark/benchmark.h>

#include "eventlog/LogChart.h"

namespace {

constexpr int kFullLog = 4095;

// Every type with a line in turn, temperatures and time fields varying.
kx5::Bytes Record(int i) {
  const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  return {b(25),         b((4 + i % 10) << 4 | (1 + i % 12)),
          b(1 + i % 28), b(i % 24),
          b(i % 60),     b(i % 60),
          b(i & 0xFF),   b((i >> 8) & 0x03)};
}

void BM_ChartModelOfFullLog(benchmark::State& state) {
  std::vector<kx5::Bytes> records;
  for (int i = 0; i < kFullLog; ++i) records.push_back(Record(i));
  std::size_t points = 0;
  for (auto _ : state) {
    const kx5::LogChart chart = kx5::BuildLogChart(records, kx5::ChartThresholds{2, 8});
    points = chart.points.size() + chart.markers.size();
    benchmark::DoNotOptimize(chart.points.data());
  }
  state.counters["points_and_markers"] = static_cast<double>(points);
  state.SetItemsProcessed(state.iterations() * kFullLog);
}
BENCHMARK(BM_ChartModelOfFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
