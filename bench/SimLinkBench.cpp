// How close kx5-sim comes to the speed of the line it simulates: the wall time
// of a login and a status poll over its pseudo-terminal, with pacing on, set
// against the least time a 4800-baud line allows for the same exchange.
//
// The floor: every byte takes 10 bits (start, 8 data, stop) at 4800 baud, in
// both directions, and the device waits its reply delay before each answer:
//   login:  8 command bytes + 6 reply bytes, then status: 5 + 17 bytes
//   floor = 36 bytes x 10 / 4800 s + 2 x 20 ms = 75.0 ms + 40 ms = 115.0 ms
// The counter "ratio" is the measured time per exchange divided by that floor;
// 1.0 would be a perfect line, the excess is the simulator's and the kernel's overhead.
#include <benchmark/benchmark.h>

#include <chrono>

#include "link/Commands.h"
#include "link/Frame.h"
#include "simapp/SimClient.h"

namespace kx5::simapp {
namespace {

using namespace std::chrono_literals;

constexpr double kBitsPerByte = 10;
constexpr double kBaud = 4800;
constexpr Millis kReplyDelay = 20ms;  // the simulator's default
constexpr Millis kTimeout = 2s;

void BM_LoginAndStatusOverPty(benchmark::State& state) {
  SimProcess process(KX5_SIM_PROGRAM, {"--until-stdin-closes"});
  const std::string path = process.firstLine(5s);
  if (path.empty()) {
    state.SkipWithError("kx5-sim did not start");
    return;
  }
  SerialClient line(path);
  const Bytes login = BuildFrame(cmd::kLogin, toBytes("9137"));
  const Bytes poll = BuildFrame(cmd::kStatus, toBytes("G"));
  std::size_t bytesPerExchange = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    line.write(login);
    const auto loginReply = line.readFrame(kTimeout);
    line.write(poll);
    const auto statusReply = line.readFrame(kTimeout);
    if (!loginReply || !statusReply) {
      state.SkipWithError("no reply");
      break;
    }
    bytesPerExchange = login.size() + loginReply->size() + poll.size() + statusReply->size();
  }
  const double floorSeconds =
      bytesPerExchange * kBitsPerByte / kBaud + 2 * std::chrono::duration<double>(kReplyDelay).count();
  state.counters["floor_ms"] = floorSeconds * 1000;
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.counters["ratio"] = elapsed.count() / static_cast<double>(state.iterations()) / floorSeconds;
  process.stop(0);
}
BENCHMARK(BM_LoginAndStatusOverPty)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

}  // namespace
}  // namespace kx5::simapp

BENCHMARK_MAIN();
