// A full event log of 4095 records downloaded from kx5-sim at 4800 baud by the
// main window on the Qt loop and serial port, the program's own thread stalled
// for a second several times during the stream (a busy desktop, a slow disk):
// each stall leaves about 480 bytes in the terminal, read in one piece after it.
// Prints the records sent against the records shown, whether they came in
// order, and the wall time (the line alone needs 4095 x 12 bytes x 10 / 4800 s,
// about 102 s, plus the device's gap between records).
//
//   bench_logstall [RECORDS] [STALLS]     (default 4095 and 6)
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/TMain.h"
#include "eventlog/LogFormat.h"
#include "platform/PortEnumerator.h"
#include "platform/Settings.h"
#include "qt/QtEventLoop.h"
#include "qt/QtSerialPort.h"
#include "simapp/SimClient.h"

namespace {

using namespace kx5;
using namespace std::chrono_literals;

constexpr std::size_t kHeaderLines = 5;
constexpr char kEndLine[] = " Koniec historii";

// Record i: "Start urządzenia" at a time of its own, so that order can be checked.
Bytes Record(int i) {
  return {0x18,
          5 << 4 | 3,
          5,
          static_cast<std::uint8_t>(i / 3600),
          static_cast<std::uint8_t>(i / 60 % 60),
          static_cast<std::uint8_t>(i % 60),
          0x25,
          0x01};
}

struct PrintingHost : kx5::ModalHost {
  void beep() override {}
  MsgAnswer messageBox(MsgIcon, const std::string& text, MsgButtons buttons) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return AsksYesOrNo(buttons) ? MsgAnswer::No : MsgAnswer::Ok;
  }
  LocalDateTime localTime() override { return {}; }
  void showModal(Form&) override {}
  bool executeFileDialog(FileDialog&) override { return false; }
  std::string documentsFolder() override { return {}; }
  bool printerSetupDialog() override { return false; }
  void printLines(const std::string&, const std::vector<TextLine>&) override {}
};

struct OnePort : PortEnumerator {
  explicit OnePort(std::string portPath) : path(std::move(portPath)) {}
  std::optional<std::vector<PortInfo>> Enumerate() override {
    return std::vector<PortInfo>{{path, "kx5-sim"}};
  }
  std::string path;
};

bool RunUntil(QtEventLoop& loop, const std::function<bool()>& done, Millis limit) {
  const Millis end = loop.now() + limit;
  while (!done() && loop.now() < end) {
    loop.post(50ms, [] {});
    loop.waitForEvents();
  }
  return done();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int records = argc > 1 ? std::stoi(argv[1]) : 4095;
  const int stalls = argc > 2 ? std::stoi(argv[2]) : 6;

  const auto state = std::filesystem::temp_directory_path() / "kx5-logstall.state";
  {
    std::ofstream out(state);
    for (int i = 0; i < records; ++i) {
      out << "log";
      for (const auto byte : Record(i)) {
        char hex[4];
        std::snprintf(hex, sizeof hex, " %02X", byte);
        out << hex;
      }
      out << '\n';
    }
  }
  simapp::SimProcess sim(KX5_SIM_PROGRAM, {"--until-stdin-closes", "--state", state.string()});
  const std::string path = sim.firstLine(5s);
  std::filesystem::remove(state);
  if (path.empty()) {
    std::fprintf(stderr, "kx5-sim did not start\n");
    return 1;
  }

  QtEventLoop loop;
  QtSerialPort port;
  PrintingHost host;
  DefaultSettings settings;
  OnePort ports(path);
  TMain main(WindowServices{loop, port, host, settings, ports});
  main.Button_polacz.Click();
  if (!main.LoggedIn()) {
    std::fprintf(stderr, "login failed\n");
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  main.log.ButtonPobierz.Click();
  // The stream takes about 25 ms a record; the stalls are spread over it.
  const Millis streamTime = Millis(static_cast<long long>(records) * 25);
  for (int s = 1; s <= stalls; ++s) loop.post(streamTime * s / (stalls + 1), [&loop] { loop.sleep(1s); });
  const auto& lines = main.log.lines.lines();
  const bool ended = RunUntil(
      loop, [&] { return !lines.empty() && lines.back().text == kEndLine; }, streamTime * 2 + 30s);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::size_t shown = 0, inOrder = 0;
  for (std::size_t i = kHeaderLines; i < lines.size() && lines[i].text != kEndLine; ++i, ++shown) {
    const auto expected = FormatEventLine(*DecodeEventRecord(Record(static_cast<int>(shown))));
    if (expected && lines[i].text == expected->text) ++inOrder;
  }
  std::printf("records sent %d  shown %zu  in order %zu  stalls %d x 1 s  end reply %s  wall %.1f s\n",
              records, shown, inOrder, stalls, ended ? "seen" : "missing", wall);
  main.Button_rozlacz.Click();
  sim.stop(0);
  return shown == static_cast<std::size_t>(records) && inOrder == shown && ended ? 0 : 2;
}
