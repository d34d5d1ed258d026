// Appending a full event log (4095 coloured lines) to the window's log view,
// with the caret kept at the end as the download does. Runs offscreen unless a
// platform is chosen. Reports the time per line.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "gui/LogWidget.h"

namespace {

constexpr int kLines = 4095;

void BM_AppendFullLog(benchmark::State& state) {
  const kx5::Color colors[] = {kx5::clBlack, kx5::clRed, kx5::clGreen, kx5::clBlue};
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i)
    lines.push_back("2026-12-15 05:03:" + std::to_string(i % 60) + "  Wejście IN" +
                    std::to_string(i % 5 + 1) + " załączone, temperatura +23,2");
  for (auto _ : state) {
    kx5::LogWidget view;
    view.resize(481, 281);
    view.show();
    for (int i = 0; i < kLines; ++i) view.appendLine(lines[i], colors[i % 4]);
    QApplication::processEvents();
    benchmark::DoNotOptimize(view.lineCount());
  }
  state.counters["per_line"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AppendFullLog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
