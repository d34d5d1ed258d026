// kx5ctl against kx5-sim at 4800 baud: the wall time of the full configuration
// read, the full write and a 64 KiB firmware update, each set against the least
// time the line and the tool's own pauses allow; and the processor time kx5ctl
// spends per second while it waits for a slow device.
//
//   bench_kx5ctl [config] [firmware] [idle]     (no argument: config and idle)
//
// The floor. A byte takes 10 bits (start, 8 data, stop) at 4800 baud, 2.083 ms,
// in each direction: B(n) = n x 10 / 4800 s. The device (kx5-sim) starts each
// reply d = 20 ms (its reply delay) after the last byte of the command, and each
// bootloader "!" 5 ms after the last byte of the block. Frame sizes come from
// BuildFrame: 4 bytes + data. Every session of kx5ctl has these parts:
//   login   = 1000 ms (PauseOneSecond after the port opens) + B(8 + 6) + d
//   logout  = B(5 + 5) + d + 1000 ms (PauseOneSecond in Disconnect)
// A configuration transfer starts as soon as the login is confirmed: no status
// poll comes before it.
// read-config  = login + 500 ms (PauseHalfSecond)
//                + sum over the 41 parameters of [10 ms (gap before each request)
//                  + B(5 + 4 + value) + d] + logout
// write-config = login + 500 ms (PauseHalfSecond)
//                + sum over the 41 parameters of [B(4 + value + 4) + d + 10 ms] + logout
//                (--no-verify); verified, its read-back adds what a read adds for
//                each parameter, without the 500 ms pause
// firmware     = 1000 ms (PauseOneSecond as the window opens) + 2000 ms (the
//                bootloader's start; the 5-byte restart frame crosses the line
//                within it) + per block [B(133) + 5 ms + B(1)] + 2000 ms (before
//                the end command, whose 5 bytes cross within the next pauses)
//                + 1000 ms (Disconnect) + 1000 ms (before the window closes)
// A file of 65 535 bytes carries 65 531 payload bytes: 512 blocks.
// The ratio is the measured wall time (process start to exit) over the floor.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "config/ConfigCatalogue.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "link/Frame.h"
#include "platform/AtomicFile.h"
#include "sim/DeviceState.h"
#include "simapp/SimClient.h"

namespace {

using namespace kx5;
using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

constexpr double kBitsPerByte = 10;
constexpr double kBaud = 4800;
constexpr Seconds kReplyDelay = 20ms;  // passed to kx5-sim explicitly
constexpr Seconds kAckDelay = 5ms;     // kx5-sim's bootloader, after a block
constexpr Seconds kOneSecondPause = 1s;
constexpr Seconds kHalfSecondPause = 500ms;
constexpr Seconds kGap = 10ms;  // before each read request; after each SendAndWait
constexpr Seconds kBootloaderStart = 2s;
constexpr Seconds kBeforeEndCommand = 2s;
constexpr Seconds kBeforeClosing = 1s;
constexpr std::size_t kFirmwareFileSize = 65535;
constexpr std::size_t kBlockPayload = 128;
constexpr std::size_t kAckBytes = 1;
constexpr std::chrono::seconds kCtlLimit{600};

Seconds Wire(std::size_t bytes) { return Seconds(static_cast<double>(bytes) * kBitsPerByte / kBaud); }
std::size_t Command(std::uint8_t code, std::size_t dataSize) {
  return BuildFrame(code, Bytes(dataSize)).size();
}
std::size_t Reply(std::uint8_t code, std::size_t dataSize) {
  return BuildFrameWithStart(kReplyStart, code, Bytes(dataSize)).size();
}
// One exchange: the command, the device's delay, the reply.
Seconds Exchange(std::uint8_t code, std::size_t sent, std::size_t answered) {
  return Wire(Command(code, sent) + Reply(code, answered)) + kReplyDelay;
}

constexpr std::size_t kLoginReply = 2;   // verdict and version
constexpr std::size_t kLogoutReply = 1;  // kx5-sim answers "W"

Seconds SessionFloor() {
  const Seconds login = kOneSecondPause + Exchange(cmd::kLogin, 4, kLoginReply);
  const Seconds logout = Exchange(cmd::kLogout, 1, kLogoutReply) + kOneSecondPause;
  return login + logout;
}

Seconds ReadFloor(const std::map<std::uint8_t, Bytes>& values) {
  Seconds t = SessionFloor() + kHalfSecondPause;
  for (const auto& [code, value] : values) t += kGap + Exchange(code, 1, value.size());
  return t;
}

Seconds WriteFloor(const std::map<std::uint8_t, Bytes>& values) {
  Seconds t = SessionFloor() + kHalfSecondPause;
  for (const auto& [code, value] : values)
    t += Exchange(static_cast<std::uint8_t>(code + 1), value.size(), 0) + kGap;
  return t;
}

// The verify reads every parameter back as a read does, without a pause before it.
Seconds VerifyFloor(const std::map<std::uint8_t, Bytes>& values) {
  Seconds t = WriteFloor(values);
  for (const auto& [code, value] : values) t += kGap + Exchange(code, 1, value.size());
  return t;
}

Seconds FirmwareFloor(std::size_t fileSize) {
  const std::size_t payload = fileSize - 4;
  const std::size_t blocks = (payload + kBlockPayload - 1) / kBlockPayload;
  const Seconds perBlock = Wire(Command(cmd::kFirmwareBlock, 1 + kBlockPayload) + kAckBytes) + kAckDelay;
  return kOneSecondPause + kBootloaderStart + static_cast<double>(blocks) * perBlock + kBeforeEndCommand +
         kOneSecondPause + kBeforeClosing;
}

// A configuration as long as the fields allow: every text at its length limit.
sim::DeviceState FullConfiguration() {
  sim::DeviceState state;
  for (const auto& entry : kConfigCatalogue) {
    Bytes value;
    switch (entry.kind) {
      case ValueKind::NotifyMatrix:
        value = Bytes(kMatrixSize, 0x5A);
        break;
      case ValueKind::OptionsRecord:
        value = {0x42, 10, 3, 7, 8, 9, 10, 3, 48, 1, 0, 1, 0};
        break;
      case ValueKind::TempSettings:
        value = {0x8C, 0x96, 2, 30};
        break;
      case ValueKind::Text:
        for (int i = 0; i < entry.maxLength; ++i)
          value.push_back(static_cast<std::uint8_t>('0' + (i + 1) % 10));
        break;
    }
    state.parameters[entry.readCode] = value;
  }
  return state;
}

struct Sim {
  explicit Sim(std::vector<std::string> args) : process(KX5_SIM_PROGRAM, WithDefaults(std::move(args))) {
    port = process.firstLine(5s);
    if (port.empty()) throw std::runtime_error("kx5-sim did not start");
  }
  static std::vector<std::string> WithDefaults(std::vector<std::string> args) {
    // In front, so that a --reply-delay of the caller comes later and wins.
    args.insert(args.begin(), {"--until-stdin-closes", "--reply-delay",
                               std::to_string(std::chrono::duration_cast<Millis>(kReplyDelay).count())});
    return args;
  }
  simapp::SimProcess process;
  std::string port;
};

cliprog::ChildResult Ctl(const std::vector<std::string>& args, const std::string& home) {
  return cliprog::RunChild(KX5CTL_PROGRAM, args, kCtlLimit, {"XDG_CONFIG_HOME=" + home, "HOME=" + home});
}

bool Check(const cliprog::ChildResult& r, const char* what) {
  if (r.exitCode == 0) return true;
  std::fprintf(stderr, "%s failed (exit %d): %s\n", what, r.exitCode, r.err.c_str());
  return false;
}

void Report(const char* what, const cliprog::ChildResult& r, Seconds floor) {
  std::printf("%-18s wall %8.3f s  floor %8.3f s  ratio %.3f  cpu %.3f s\n", what, r.wall.count(),
              floor.count(), r.wall.count() / floor.count(), r.cpu.count());
}

bool WriteText(const std::string& path, const std::string& text) {
  return WriteFileAtomically(path, text, nullptr);
}

bool BenchConfig(const std::string& dir, int rounds) {
  const sim::DeviceState full = FullConfiguration();
  const std::string sourceState = dir + "/source.state";
  if (!WriteText(sourceState, sim::FormatDeviceState(full))) return false;
  for (int round = 0; round < rounds; ++round) {
    const std::string file = dir + "/full.ncf";
    {
      Sim source({"--state", sourceState});
      const auto read = Ctl({"--port", source.port, "read-config", file}, dir);
      if (!Check(read, "read-config")) return false;
      Report("read-config", read, ReadFloor(full.parameters));
      source.process.stop(0);
    }
    // The plain write, then the write with its read-back (kx5ctl's default).
    for (const bool verify : {false, true}) {
      const std::string savedState = dir + "/target.state";
      Sim target({"--save-state", savedState});
      std::vector<std::string> args{"--port", target.port, "write-config", file};
      if (!verify) args.insert(args.end() - 1, "--no-verify");
      const auto write = Ctl(args, dir);
      target.process.stop(0);
      const char* what = verify ? "write-config" : "write --no-verify";
      if (!Check(write, what)) return false;
      // The floor of the write counts the bytes that reached the device.
      sim::DeviceState arrived;
      std::string error;
      if (!sim::LoadDeviceState(savedState, arrived, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
      Report(what, write, verify ? VerifyFloor(arrived.parameters) : WriteFloor(arrived.parameters));
      if (arrived.parameters != full.parameters)
        std::printf("  (the written configuration differs from the read one)\n");
    }
  }
  return true;
}

bool BenchFirmware(const std::string& dir) {
  Bytes file = toBytes("nfr");
  for (std::size_t i = 3; i + 1 < kFirmwareFileSize; ++i)
    file.push_back(static_cast<std::uint8_t>(i * 31 + 7));
  file.push_back(XorCheck(file));
  const std::string path = dir + "/big.nfr";
  if (!WriteText(path, toString(file))) return false;
  Sim sim({});
  const auto r = Ctl({"--port", sim.port, "firmware", path}, dir);
  if (!Check(r, "firmware")) return false;
  Report("firmware", r, FirmwareFloor(file.size()));
  return true;
}

// A command that spends most of its time waiting for the device.
bool BenchIdle(const std::string& dir) {
  struct Case {
    const char* what;
    std::vector<std::string> simArgs;
    std::vector<std::string> ctlArgs;
    int exitCode;
  };
  const Case cases[] = {
      // Each reply comes 800 ms late, near the 10-tick time-out of the login and the poll.
      {"slow status", {"--reply-delay", "800"}, {"status"}, 0},
      // The log request gets no answer: three waits of 110 ticks, then the failure.
      {"silent log", {"--silent-after", "1"}, {"log"}, 1},
  };
  for (const auto& c : cases) {
    Sim sim(c.simArgs);
    std::vector<std::string> args{"--port", sim.port};
    args.insert(args.end(), c.ctlArgs.begin(), c.ctlArgs.end());
    const auto r = Ctl(args, dir);
    if (r.exitCode != c.exitCode) {
      std::fprintf(stderr, "%s: exit %d: %s\n", c.what, r.exitCode, r.err.c_str());
      return false;
    }
    std::printf("%-14s wall %8.3f s  cpu %.3f s  = %.1f ms of processor time per second of wall time\n",
                c.what, r.wall.count(), r.cpu.count(), 1000 * r.cpu.count() / r.wall.count());
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::set<std::string> what(argv + 1, argv + argc);
  if (what.empty()) what = {"config", "idle"};
  std::string dir = (std::filesystem::temp_directory_path() / "kx5ctl-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return 1;
  bool ok = true;
  try {
    if (ok && what.count("config")) ok = BenchConfig(dir, what.count("once") ? 1 : 3);
    if (ok && what.count("firmware")) ok = BenchFirmware(dir);
    if (ok && what.count("idle")) ok = BenchIdle(dir);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    ok = false;
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
