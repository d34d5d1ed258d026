/*
 * Serves the simulated device on a pseudo-terminal until a signal or the end of standard input
 * stops it, then saves its state if asked. Terminal input goes through one paced line into the
 * device, and replies go through a second one back to the terminal. All of it runs on one event
 * loop; the signal handler only sets a flag and wakes that loop. SimMain settles usage errors and
 * help before any of this starts.
 */
#include "simapp/SimProgram.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/AtomicFile.h"
#include "platform/SystemLoop.h"
#include "sim/DeviceState.h"
#include "sim/Kx5Device.h"
#include "sim/PacedLine.h"
#include "simapp/Pty.h"

namespace kx5::simapp {

using sim::ByteTime;
using sim::kLineBaud;
using sim::Nanos;
using sim::PacedLine;

namespace {

volatile std::sig_atomic_t gStopRequested = 0;
SystemLoop* gLoop = nullptr;

void OnStopSignal(int) {
  // A signal can land between a failed call and its look at errno, which the wake could overwrite.
  const int savedErrno = errno;
  gStopRequested = 1;
  if (gLoop) gLoop->wake();
  errno = savedErrno;
}

// Installs the stop handlers for the lifetime of one run and restores the old ones.
class StopSignals {
 public:
  explicit StopSignals(SystemLoop& loop) {
    // Flag and pointer are set before the handlers go in, so a stop from an earlier run does not
    // end this one.
    gStopRequested = 0;
    gLoop = &loop;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &oldInt_);
    sigaction(SIGTERM, &action, &oldTerm_);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // With SIGPIPE ignored, writing to a pipe whose reader has gone fails with EPIPE instead of
    // killing the process before the state is saved.
    sigaction(SIGPIPE, &ignore, &oldPipe_);
  }
  ~StopSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
    sigaction(SIGPIPE, &oldPipe_, nullptr);
    gLoop = nullptr;
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction oldInt_ {
  }, oldTerm_{}, oldPipe_{};
};

// True once standard input has reached its end (or failed for good). Reads
// once per readiness, since standard input may well be blocking.
bool StdinEnded() {
  char buffer[256];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n > 0) return false;
  // Zero bytes is the end; an interrupted or empty read leaves the watch in place for another try.
  return n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK);
}

}  // namespace

int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err) {
  sim::DeviceState state;
  std::string error;
  if (!options.stateFile.empty() && !sim::LoadDeviceState(options.stateFile, state, error)) {
    err << "kx5-sim: " << error << '\n';
    return kExitBadState;
  }

  std::unique_ptr<Pty> pty;
  try {
    pty = std::make_unique<Pty>();
  } catch (const std::exception& e) {
    err << "kx5-sim: " << e.what() << '\n';
    return kExitFailure;
  }

  SystemLoop loop;
  StopSignals signals(loop);
  const Nanos byteTime = options.pacing ? ByteTime(kLineBaud) : Nanos::zero();
  const auto clock = [&loop] { return loop.preciseNow(); };
  const auto post = [&loop](Nanos delay, std::function<void()> callback) {
    loop.postPrecise(delay, std::move(callback));
  };
  // The device's callback refers to toPc and toDevice's refers to the device, so this order makes
  // destruction take down each user before what it uses.
  PacedLine toPc(
      loop, byteTime, [&pty](const Bytes& bytes) { pty->write(bytes); }, clock, post);
  sim::Kx5Device device(loop, [&toPc](const Bytes& bytes) { toPc.send(bytes); });
  PacedLine toDevice(
      loop, byteTime, [&device](const Bytes& bytes) { device.receive(bytes); }, clock, post);

  if (!options.stateFile.empty()) sim::ApplyDeviceState(state, device);
  device.faults = options.faults;
  if (options.replyDelay) device.replyDelay = *options.replyDelay;
  if (options.recordGap) device.logRecordGap = *options.recordGap;

  loop.watch(pty->masterFd(), [&] { toDevice.send(pty->readAvailable()); });
  bool stdinEnded = false;
  if (options.untilStdinCloses) {
    loop.watch(STDIN_FILENO, [&] {
      if (StdinEnded()) {
        stdinEnded = true;
        // An ended input stays readable, so a watch left on it would fire again at once.
        loop.unwatch(STDIN_FILENO);
      }
    });
  }

  // Without the flush, a parent reading through a pipe could wait for the path until the buffer
  // fills or the program ends.
  out << pty->slavePath() << '\n' << std::flush;
  while (!gStopRequested && !stdinEnded) loop.waitForEvents();

  if (!options.saveStateFile.empty()) {
    const std::string text = sim::FormatDeviceState(sim::CaptureDeviceState(device));
    if (!WriteFileAtomically(options.saveStateFile, text, &error)) {
      err << "kx5-sim: cannot save the state: " << error << '\n';
      return kExitFailure;
    }
  }
  return kExitOk;
}

int SimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const ParsedCommandLine parsed = ParseCommandLine(args);
  if (!parsed.error.empty()) {
    err << "kx5-sim: " << parsed.error << '\n';
    return kExitUsage;
  }
  if (parsed.help) {
    out << HelpText();
    return kExitOk;
  }
  return RunSimulator(parsed.options, out, err);
}

}  // namespace kx5::simapp
