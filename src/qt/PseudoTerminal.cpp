/*
 * Creates a pseudo-terminal pair and carries bytes over its master side. A socket notifier calls
 * readMaster when the program has sent something, and onReceive gets the result; write goes the
 * other way. Both descriptors are non-blocking, so neither direction can stall the Qt thread.
 */
#include "qt/PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kx5 {

namespace {
[[noreturn]] void fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}
}  // namespace

PseudoTerminal::PseudoTerminal() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (master_ < 0) fail("posix_openpt");
  // The destructor does not run when a constructor throws, so each failure from here on closes the
  // master by hand.
  if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ::close(master_);
    fail("grantpt/unlockpt");
  }
  std::array<char, 128> name{};
  if (ptsname_r(master_, name.data(), name.size()) != 0) {
    ::close(master_);
    fail("ptsname_r");
  }
  slavePath_ = name.data();
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (slave_ < 0) {
    ::close(master_);
    fail("open pseudo-terminal");
  }
  termios raw{};
  if (tcgetattr(slave_, &raw) == 0) {
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
  }
  notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
  // The notifier is also the context object, so destroying it drops the connection whose lambda
  // holds this.
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { readMaster(); });
}

PseudoTerminal::~PseudoTerminal() { close(); }

void PseudoTerminal::close() {
  // The notifier goes before the descriptor it watches is closed. The -1 values then make a second
  // close harmless and turn write into a no-op.
  notifier_.reset();
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
}

void PseudoTerminal::write(const Bytes& bytes) {
  std::size_t done = 0;
  while (master_ >= 0 && done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the program is not reading; a real line would lose the bytes too
    done += static_cast<std::size_t>(n);
  }
}

// Drains the master until nothing is left, so several 512-byte reads reach onReceive as one block.
void PseudoTerminal::readMaster() {
  std::array<std::uint8_t, 512> buffer{};
  Bytes received;
  for (;;) {
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n > 0) {
      received.insert(received.end(), buffer.begin(), buffer.begin() + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN: all read. EIO or end: no program side at all; stop listening rather than spin.
    if (n == 0 || errno != EAGAIN) notifier_->setEnabled(false);
    break;
  }
  if (!received.empty() && onReceive) onReceive(received);
}

}  // namespace kx5
