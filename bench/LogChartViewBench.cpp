// The window's chart of a full log (4095 records): the model built and the Qt
// Charts series filled and drawn once, offscreen unless a platform is chosen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineSeries>
#include <QPixmap>

#include "gui/LogChartView.h"

namespace {

constexpr int kFullLog = 4095;

kx5::EventRecord Record(int i) {
  const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  // Cyclic records an hour apart with an alarm, a return and a supply event now and then.
  const int type = i % 50 == 7 ? 11 : i % 50 == 9 ? 12 : i % 97 == 5 ? 7 : 4;
  const int hour = i % 24, day = i / 24;
  return {.year = b(25 + day / 336),
          .month = b(1 + day / 28 % 12),
          .type = b(type),
          .day = b(1 + day % 28),
          .hour = b(hour),
          .minute = 0,
          .second = 0,
          .reading = static_cast<std::uint16_t>(250 + i % 90)};
}

// The records, and the view shown at the size of its tab.
struct Shown {
  Shown() {
    for (int i = 0; i < kFullLog; ++i) records.push_back(Record(i));
    view.resize(470, 250);
    view.show();
  }
  std::vector<kx5::EventRecord> records;
  kx5::LogChartView view;
};

void BM_ChartViewOfFullLog(benchmark::State& state) {
  Shown shown;
  auto& [records, view] = shown;
  for (auto _ : state) {
    view.showChart(kx5::BuildLogChart(records, kx5::ChartThresholds{2, 8}));
    benchmark::DoNotOptimize(view.grab());  // one whole paint, as the tab shows it
    benchmark::DoNotOptimize(view.temperatureSeries()->count());
  }
  state.counters["points"] = static_cast<double>(view.temperatureSeries()->count());
}
BENCHMARK(BM_ChartViewOfFullLog)->Unit(benchmark::kMillisecond);

// The series alone, without the paint: what a change of the log costs before the next frame.
void BM_ChartSeriesOfFullLog(benchmark::State& state) {
  Shown shown;
  auto& [records, view] = shown;
  for (auto _ : state) {
    view.showChart(kx5::BuildLogChart(records, kx5::ChartThresholds{2, 8}));
    benchmark::DoNotOptimize(view.temperatureSeries()->count());
  }
}
BENCHMARK(BM_ChartSeriesOfFullLog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
