// Building the CSV table of a full log (4095 records), as "Eksport CSV" and
// kx5ctl log --csv do before writing it.
#include <benchmark/benchmark.h>

#include "FullLog.h"
#include "eventlog/LogCsv.h"

namespace {

void BM_CsvOfFullLog(benchmark::State& state) {
  const std::vector<kx5::EventRecord> records = kx5::bench::FullLogRecords();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string csv = kx5::LogCsv(records);
    bytes = csv.size();
    benchmark::DoNotOptimize(csv.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kx5::bench::kFullLog);
}
BENCHMARK(BM_CsvOfFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
