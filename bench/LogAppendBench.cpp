// Decoding, formatting and appending the records of a full log (4095) to the log view,
// as each record reply is taken in.
// A record takes about 25 ms on the line at 4800 baud; the view must keep up
// with records arriving back to back.
#include <benchmark/benchmark.h>

#include "eventlog/EventRecord.h"
#include "eventlog/LogFormat.h"
#include "eventlog/LogView.h"

namespace {

constexpr int kFullLog = 4095;

kx5::Bytes Record(int i) {
  const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
  return {b(24),         b((4 + i % 10) << 4 | (1 + i % 12)),
          b(1 + i % 28), b(i % 24),
          b(i % 60),     b(i % 60),
          b(i & 0xFF),   b((i >> 8) & 0x03)};
}

void BM_FormatAndAppendFullLog(benchmark::State& state) {
  std::vector<kx5::Bytes> records;
  for (int i = 0; i < kFullLog; ++i) records.push_back(Record(i));
  std::size_t observed = 0;
  for (auto _ : state) {
    kx5::LogView view;
    // A view mirrors every change, as the window's does.
    view.observe([&](kx5::LogView::Change, const kx5::LogView& v) { observed += v.lines().size(); });
    for (const auto& r : records) {
      if (const auto record = kx5::DecodeEventRecord(r))
        if (const auto line = kx5::FormatEventLine(*record))
          kx5::AppendLogLine(view, line->text, line->color);
      view.CaretToEnd();
    }
    benchmark::DoNotOptimize(view.lines().data());
  }
  benchmark::DoNotOptimize(observed);
  state.SetItemsProcessed(state.iterations() * kFullLog);
  // Seconds per record, shown with an SI prefix (u for microseconds).
  state.counters["per_record"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kFullLog,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FormatAndAppendFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
