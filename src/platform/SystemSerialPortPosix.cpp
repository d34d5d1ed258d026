// The serial port on POSIX: a terminal device set raw with termios, read from the loop's poll.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FileAccess.h"
#include "platform/SystemSerialPort.h"

namespace kx5 {

namespace {

// A bare name is a device under /dev ("ttyUSB0"), as the port list gives it.
std::string DevicePath(const std::string& name) {
  return name.starts_with('/') || name.starts_with('.') ? name : "/dev/" + name;
}

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 9600:
      return B9600;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B4800;
  }
}

bool SetLine(int fd, int request, int line) { return ioctl(fd, request, &line) == 0; }

}  // namespace

struct SystemSerialPort::System {
  int fd = -1;
  std::string path;
};

SystemSerialPort::SystemSerialPort(WatchingLoop& loop) : loop_(loop), system_(std::make_unique<System>()) {}

SystemSerialPort::~SystemSerialPort() { shutDown(); }

bool SystemSerialPort::isOpen() const { return system_->fd >= 0; }

void SystemSerialPort::openSystem(const std::string& name) {
  const std::string path = DevicePath(name);
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // Only a device this user may not read and write is the user's to mend (the dialout group).
    const bool refused = (error == EACCES || error == EPERM) && ::access(path.c_str(), F_OK) == 0;
    throw SerialPortError(SystemMessage(error), refused ? PortFault::NoPermission : PortFault::Other);
  }
  const auto fail = [fd](int error) {
    ::close(fd);
    throw SerialPortError(SystemMessage(error));
  };
  // Another program holding the port keeps it: one of this kind by its lock, which goes with
  // the descriptor; the window (Qt's port) and others by the terminal's exclusive mode, which
  // refuses further opens until cleared at the close.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) fail(errno == EWOULDBLOCK ? EBUSY : errno);
  ioctl(fd, TIOCEXCL);
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) fail(errno);
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  // One byte at least: an empty line then reads as EAGAIN, and a read of nothing is a hang-up
  // (with 0, a raw terminal reads nothing whenever it is empty).
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  cfsetispeed(&tio, SpeedOf(baud_));
  cfsetospeed(&tio, SpeedOf(baud_));
  if (tcsetattr(fd, TCSANOW, &tio) != 0) fail(errno);
  system_->fd = fd;
  system_->path = path;
  // The lines start down; the core raises them itself. A port without them refuses.
  setDtr(false);
  setRts(false);
  loop_.watch(fd, [this, fd] {
    Bytes bytes;
    std::uint8_t buffer[4096];
    std::string gone;
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      // The end of a terminal that hung up: the system says why (a pulled-out adapter's
      // device has gone with it; a pseudo-terminal whose other end closed has hung up).
      if (n < 0) {
        gone = SystemMessage(errno);
      } else {
        gone = GoneLineCause(fd, system_->path);
        if (gone.empty()) gone = SystemMessage(EIO);
      }
      break;
    }
    const auto alive = alive_;
    received(bytes);
    if (!gone.empty() && *alive && isOpen() && system_->fd == fd) lost(gone);
  });
}

void SystemSerialPort::closeSystem() {
  loop_.unwatch(system_->fd);
  // A terminal kept open elsewhere (kx5-sim keeps its own end) would stay exclusive.
  ioctl(system_->fd, TIOCNXCL);
  ::close(system_->fd);
  system_->fd = -1;
}

void SystemSerialPort::applyBaudRate() {
  termios tio{};
  if (tcgetattr(system_->fd, &tio) != 0) return;
  cfsetispeed(&tio, SpeedOf(baud_));
  cfsetospeed(&tio, SpeedOf(baud_));
  tcsetattr(system_->fd, TCSANOW, &tio);
}

void SystemSerialPort::write(const Bytes& bytes) {
  std::size_t done = 0;
  const auto limit = loop_.now() + kWriteLimit;
  while (isOpen() && done < bytes.size()) {
    const ssize_t n = ::write(system_->fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // The system's buffer is full: wait until it takes more, as long as a stuck driver may take.
      const auto left = (limit - loop_.now()).count();
      if (left <= 0) return;
      pollfd out{system_->fd, POLLOUT, 0};
      poll(&out, 1, static_cast<int>(left));
      continue;
    }
    lost(SystemMessage(n < 0 ? errno : EIO));
    return;
  }
}

bool SystemSerialPort::setDtr(bool on) {
  return isOpen() && SetLine(system_->fd, on ? TIOCMBIS : TIOCMBIC, TIOCM_DTR);
}

bool SystemSerialPort::setRts(bool on) {
  return isOpen() && SetLine(system_->fd, on ? TIOCMBIS : TIOCMBIC, TIOCM_RTS);
}

}  // namespace kx5
