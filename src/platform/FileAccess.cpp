#include "platform/FileAccess.h"

#include <csignal>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kx5 {

#ifdef _WIN32

std::optional<Bytes> ReadRegularFile(const std::string& name, std::size_t limit, FileReadError& error) {
  std::error_code code;
  if (!std::filesystem::is_regular_file(name, code)) {
    error = std::filesystem::exists(name, code) ? FileReadError::NotAFile : FileReadError::CannotOpen;
    return std::nullopt;
  }
  std::ifstream file(name, std::ios::binary);
  if (!file) {
    error = FileReadError::CannotOpen;
    return std::nullopt;
  }
  Bytes bytes(limit);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(limit));
  if (file.bad()) {
    error = FileReadError::ReadFailed;
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(file.gcount()));
  return bytes;
}

void IgnoreFileSizeSignal() {}

#else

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

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

#endif

}  // namespace kx5
