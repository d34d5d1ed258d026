/*
 * Opens a pseudo-terminal pair, sets the slave raw at 4800 baud, and moves bytes through the
 * master without waiting. The constructor either finishes every step or closes what it opened and
 * throws, so the destructor can close both descriptors unchecked. Reading drains the master until
 * nothing is left; writing stops when the terminal takes no more.
 */
#include "simapp/Pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kx5::simapp {

namespace {

[[noreturn]] void Throw(const std::string& step) {
  throw std::runtime_error("cannot " + step + ": " + std::strerror(errno));
}

}  // namespace

Pty::Pty() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) Throw("open a pseudo-terminal");
  try {
    if (grantpt(master_) != 0) Throw("grant the pseudo-terminal");
    if (unlockpt(master_) != 0) Throw("unlock the pseudo-terminal");
    const char* name = ptsname(master_);
    if (!name) Throw("name the pseudo-terminal");
    slavePath_ = name;
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    // Both byte methods rely on this: with a blocking master, the read loop would hang after the
    // last byte instead of ending on EAGAIN.
    if (fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK) != 0)
      Throw("make the master non-blocking");
    slave_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) Throw("open " + slavePath_);
    termios settings{};
    if (tcgetattr(slave_, &settings) != 0) Throw("read the terminal settings");
    cfmakeraw(&settings);
    cfsetispeed(&settings, B4800);
    cfsetospeed(&settings, B4800);
    if (tcsetattr(slave_, TCSANOW, &settings) != 0) Throw("set the terminal raw");
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the descriptors are closed
    // here.
    if (slave_ >= 0) close(slave_);
    close(master_);
    throw;
  }
}

Pty::~Pty() {
  close(slave_);
  close(master_);
}

Bytes Pty::readAvailable() {
  Bytes out;
  std::uint8_t buffer[512];
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
      out.insert(out.end(), buffer, buffer + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN: all read. EIO: no client; our own slave descriptor normally prevents it.
    return out;
  }
}

std::size_t Pty::write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return done;
}

}  // namespace kx5::simapp
