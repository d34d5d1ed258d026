// Building the CSV table of a full log (4095 records), as "Eksport CSV" and
// kx5ctl log --csv do before writing it.
#include <benchmark/benchmark.h>

#include "eventlog/LogCsv.h"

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

void BM_CsvOfFullLog(benchmark::State& state) {
  std::vector<kx5::Bytes> records;
  for (int i = 0; i < kFullLog; ++i) records.push_back(Record(i));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string csv = kx5::LogCsv(records);
    bytes = csv.size();
    benchmark::DoNotOptimize(csv.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kFullLog);
}
BENCHMARK(BM_CsvOfFullLog)->Unit(benchmark::kMillisecond);

}  // namespace
