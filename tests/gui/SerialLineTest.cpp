// The Qt serial port against a device on its own thread at the far end of a
// real pseudo-terminal, talking at 4800 baud: what the program writes must be
// on the line when the write returns, bytes must reach a wait started inside a
// receive event, and a reader that stalls must lose nothing.
#include <gtest/gtest.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "RecordingHost.h"
#include "WallClock.h"
#include "app/TFboot.h"
#include "app/TMain.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "link/DeviceLink.h"
#include "link/Frame.h"
#include "platform/PortEnumerator.h"
#include "platform/Settings.h"
#include "qt/QtEventLoop.h"
#include "qt/QtSerialPort.h"
#include "simapp/Pty.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kByteTime = std::chrono::nanoseconds(1'000'000'000LL * 10 / 4800);

// The device end of the line, served on a thread of its own so that it goes on
// reading and sending while the program's thread sleeps or is busy.
class LinePeer {
 public:
  struct Arrival {
    Clock::time_point at;  // when the frame's last byte was read
    Bytes frame;
  };

  LinePeer() = default;
  ~LinePeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  const std::string& path() const { return pty_.slavePath(); }

  // `answer` runs on the peer's thread for every command frame that arrives.
  void start(std::function<void(const Bytes& frame)> answer) {
    answer_ = std::move(answer);
    thread_ = std::thread([this] { run(); });
  }

  // Sends at line speed, a few bytes at a time as a UART would; called on the peer's thread.
  void send(const Bytes& bytes) {
    constexpr std::size_t kPiece = 4;
    for (std::size_t at = 0; at < bytes.size() && !stop_; at += kPiece) {
      const std::size_t n = std::min(kPiece, bytes.size() - at);
      lineFree_ = std::max(lineFree_, Clock::now()) + kByteTime * n;
      std::this_thread::sleep_until(lineFree_);
      writeAll(bytes.data() + at, n);
    }
  }

  std::vector<Arrival> arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
  }

 private:
  // A program that stalls fills the terminal's buffer: wait for room, as a UART's flow would,
  // so that nothing is lost.
  void writeAll(const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size && !stop_) {
      done += pty_.write(Bytes(data + done, data + size));
      if (done == size) break;
      pollfd p{pty_.masterFd(), POLLOUT, 0};
      ::poll(&p, 1, 20);
    }
  }

  void run() {
    Bytes pending;
    while (!stop_) {
      pollfd p{pty_.masterFd(), POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const Bytes read = pty_.readAvailable();
      if (read.empty()) continue;
      pending.insert(pending.end(), read.begin(), read.end());
      // Command frames: "N", code, length, data, checksum.
      for (;;) {
        const auto start = std::find(pending.begin(), pending.end(), kCommandStart);
        pending.erase(pending.begin(), start);
        if (pending.size() < 3 || pending.size() < pending[2] + 4u) break;
        const Bytes frame(pending.begin(), pending.begin() + pending[2] + 4);
        pending.erase(pending.begin(), pending.begin() + pending[2] + 4);
        {
          std::lock_guard lock(mutex_);
          arrivals_.push_back({Clock::now(), frame});
        }
        if (answer_) answer_(frame);
      }
    }
  }

  simapp::Pty pty_;  // the device's end; the slave is kept open and raw, at 4800 baud
  std::function<void(const Bytes&)> answer_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  Clock::time_point lineFree_{};
  mutable std::mutex mutex_;
  std::vector<Arrival> arrivals_;
};

Bytes Reply(std::uint8_t type, const Bytes& data) { return BuildFrameWithStart(kReplyStart, type, data); }

// Runs the loop until `done` or the limit; false when the limit came first.
bool RunUntil(QtEventLoop& loop, const std::function<bool()>& done, Millis limit) {
  const Millis end = loop.now() + limit;
  while (!done() && loop.now() < end) {
    loop.post(20ms, [] {});
    loop.waitForEvents();
  }
  return done();
}

struct Owner : LinkOwner {
  bool LoggedIn() const override { return false; }
  bool StatusPollEnabled() const override { return false; }
  void Disconnect() override { ++failures; }
  void ShowLoggedOut() override {}
  int failures = 0;
};

// The link alone on the Qt port and loop, with the engine's 100 ms timer.
struct QtLink {
  explicit QtLink(const std::string& path) {
    port.open(path);
    timer->setEnabled(true);
  }
  QtEventLoop loop;
  QtSerialPort port;
  test::RecordingHost host;
  Owner owner;
  DeviceLink link{loop, port, host, owner};
  std::unique_ptr<Timer> timer = loop.createTimer(100ms, [this] { link.engine().TimerTimer(); });
};

TEST(SerialLineTest, AWaitStartedInsideAReplyHandlerReceivesItsReply) {
  LinePeer peer;
  peer.start([&](const Bytes& frame) { peer.send(Reply(frame[1], toBytes("ok"))); });
  QtLink q(peer.path());
  std::optional<bool> inner;
  q.link.dispatcher().Register(42, [&](const Bytes&) {
    // A command run from inside the receive event, as a click handled there would.
    inner = q.link.engine().SendAndWait(7, toBytes("y"), kShortTimeout);
  });
  q.link.engine().SendFrame(42, toBytes("x"));
  ASSERT_TRUE(RunUntil(
      q.loop, [&] { return inner.has_value(); }, test::kHappensWithin));
  EXPECT_TRUE(*inner);
  EXPECT_EQ(q.link.engine().ReplyData(), toBytes("ok"));
  EXPECT_EQ(q.owner.failures, 0);
  EXPECT_TRUE(q.host.messages.empty());
}

// A log stream at line speed while the reader stops for a second now and then:
// at 4800 baud a second is about 480 bytes, handed over in one read afterwards.
TEST(SerialLineTest, AReaderThatStallsLosesNoRecordOfAStream) {
  constexpr int kRecords = 150;
  LinePeer peer;
  peer.start([&](const Bytes& frame) {
    if (frame[1] != cmd::kLogRequest) return;
    peer.send(Reply(cmd::kLogRequest, {kRecords * 8 & 0xFF, kRecords * 8 >> 8}));
    for (int i = 0; i < kRecords; ++i)
      peer.send(Reply(cmd::kLogRecord, {static_cast<std::uint8_t>(i), 0, 5, 14, 7, 0, 0x25, 'n'}));
    peer.send(Reply(cmd::kLogEnd, {}));
  });
  QtLink q(peer.path());
  std::vector<int> records;
  bool ended = false;
  q.link.dispatcher().Register(cmd::kLogRecord, [&](const Bytes& d) { records.push_back(d[0]); });
  q.link.dispatcher().Register(cmd::kLogEnd, [&](const Bytes&) { ended = true; });
  for (const Millis at : {300ms, 1500ms, 2700ms}) q.loop.post(at, [&] { q.loop.sleep(1s); });
  q.link.engine().SendFrame(cmd::kLogRequest, toBytes("h"));
  ASSERT_TRUE(RunUntil(
      q.loop, [&] { return ended; }, test::kHappensWithin))
      << records.size() << " records arrived";
  std::vector<int> expected;
  for (int i = 0; i < kRecords; ++i) expected.push_back(i);
  EXPECT_EQ(records, expected);
}

struct ThePort : PortEnumerator {
  explicit ThePort(std::string portPath) : path(std::move(portPath)) {}
  std::optional<std::vector<PortInfo>> Enumerate() override { return std::vector<PortInfo>{{path, "pty"}}; }
  std::string path;
};

// Plays the user of the firmware window: chooses the file and starts.
struct FirmwareUser : test::RecordingHost {
  std::string file;
  void showModal(Form& form) override {
    modals.push_back(form.name());
    auto& window = dynamic_cast<TFboot&>(form);
    window.Button1.Click();
    window.ButtonStart.Click();
  }
  bool executeFileDialog(FileDialog& dialog) override {
    dialog.fileName = file;
    return true;
  }
};

// The restart command goes out before the two seconds the bootloader needs to
// start, which the update spends without handling events.
TEST(SerialLineTest, TheRestartFrameIsOnTheLineTwoSecondsBeforeTheFirstBlock) {
  LinePeer peer;
  peer.start([&](const Bytes& frame) {
    if (frame[1] == cmd::kFirmwareBlock) peer.send(toBytes("!"));
  });
  const auto file = std::filesystem::temp_directory_path() / "kx5-serial-line-test.nfr";
  {
    Bytes image = toBytes("nfr");
    for (int i = 0; i < 200; ++i) image.push_back(static_cast<std::uint8_t>(i));
    image.push_back(XorCheck(image));
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(image.data()), image.size());
  }
  QtEventLoop loop;
  QtSerialPort port;
  FirmwareUser host;
  host.file = file.string();
  DefaultSettings settings;
  ThePort ports(peer.path());
  TMain main(WindowServices{loop, port, host, settings, ports});
  main.ButtonFirmware.Click();
  std::filesystem::remove(file);
  EXPECT_EQ(host.messages,
            (std::vector<std::string>{"NIE WYŁĄCZAJ KX-5 Z ZASILANIA", "Aktualizacja zakonczona"}));

  std::optional<Clock::time_point> restart, firstBlock;
  for (const auto& a : peer.arrivals()) {
    if (a.frame[1] == cmd::kRestart && !restart) restart = a.at;
    if (a.frame[1] == cmd::kFirmwareBlock && !firstBlock) firstBlock = a.at;
  }
  ASSERT_TRUE(restart && firstBlock);
  const auto gap = std::chrono::duration<double>(*firstBlock - *restart).count();
  std::cout << "[ measure  ] restart frame to block 0 on the line: " << gap << " s\n";
  // What this must tell apart: a restart frame held in the port until the pause ends reaches
  // the line with block 0 (a gap near 0, the pseudo-terminal is not paced), one written before
  // it reaches the line 2 s before block 0, and a pause taken twice would make 4 s. The bounds
  // lie halfway, so the peer's thread may read a frame up to a second late on a loaded machine
  // and still tell them apart. The 2 s themselves are checked exactly on virtual time.
  EXPECT_GT(gap, 1.0);
  EXPECT_LT(gap, 3.0);
}

}  // namespace
}  // namespace kx5
