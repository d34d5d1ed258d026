// FileAccess on POSIX systems.
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/FileAccess.h"

namespace kx5 {

namespace {

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<Bytes> ReadRegularFile(const std::string& name, std::size_t limit, FileReadError& error) {
  // The type is checked before opening (opening some devices has effects of its
  // own) and again on the open file, in case the name was replaced meanwhile.
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting.
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    error = FileReadError::CannotOpen;
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    error = FileReadError::NotAFile;
    return std::nullopt;
  }
  const Descriptor file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    error = FileReadError::CannotOpen;
    return std::nullopt;
  }
  if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = FileReadError::NotAFile;
    return std::nullopt;
  }
  Bytes bytes(limit);
  std::size_t have = 0;
  while (have < limit) {
    const ssize_t n = ::read(file.fd, bytes.data() + have, limit - have);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = FileReadError::ReadFailed;
      return std::nullopt;
    }
    have += static_cast<std::size_t>(n);
  }
  bytes.resize(have);
  return bytes;
}

std::FILE* CreateNewFile(const std::filesystem::path& path, bool& exists, std::string& error) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  exists = !file && errno == EEXIST;
  if (!file) error = std::strerror(errno);
  return file;
}

bool PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  // rename(2) replaces the target in one step.
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  error = std::strerror(errno);
  return false;
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::string SystemMessage(unsigned long number) {
  const int code = static_cast<int>(number);
  // The environment's language, not the program's own locale (a Qt program sets it, kx5ctl need
  // not), and the text in UTF-8, as the program keeps every text, whatever the locale's code set.
  locale_t user = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (user) {
    const locale_t messages = ::newlocale(LC_MESSAGES_MASK, "", user);
    if (messages) user = messages;
  }
  std::string text = user ? ::strerror_l(code, user) : std::strerror(code);
  if (user) ::freelocale(user);
  return text;
}

std::string GoneLineCause(std::intptr_t handle, const std::string& path) {
  // A terminal hung up reads as its end and polls as hung up; errno then still holds
  // whatever an earlier call left (EAGAIN of a read that found nothing, ENOTTY of an ioctl).
  pollfd line{static_cast<int>(handle), POLLIN, 0};
  const bool hungUp = ::poll(&line, 1, 0) == 1 && (line.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  struct stat node {};
  const bool nodeGone = ::stat(path.c_str(), &node) != 0 && errno == ENOENT;
  if (!hungUp && !nodeGone) return {};
  return SystemMessage(nodeGone ? ENODEV : EIO);
}

}  // namespace kx5
