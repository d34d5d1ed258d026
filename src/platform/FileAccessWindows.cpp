// FileAccess on Windows: wide file names, so UTF-8 names with Polish letters open.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/FileAccess.h"

namespace kx5 {

namespace {

// Closes the handle on every return path. CreateFileW reports failure as INVALID_HANDLE_VALUE, not
// null, so that is the value to leave alone.
struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

std::optional<Bytes> ReadRegularFile(const std::string& name, std::size_t limit, FileReadError& error) {
  const std::filesystem::path path = PathFromUtf8(name);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    error = FileReadError::CannotOpen;
    return std::nullopt;
  }
  // Tested before opening, because CreateFileW with these flags fails on a folder, which would
  // then be reported as CannotOpen.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    error = FileReadError::NotAFile;
    return std::nullopt;
  }
  const Handle file{CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    error = FileReadError::CannotOpen;
    return std::nullopt;
  }
  // A device (COM1, CON, a pipe) is no file to read.
  if (GetFileType(file.h) != FILE_TYPE_DISK) {
    error = FileReadError::NotAFile;
    return std::nullopt;
  }
  // The whole limit is allocated up front, whatever the file's size, and cut to the bytes read at
  // the end.
  Bytes bytes(limit);
  std::size_t have = 0;
  while (have < limit) {
    // ReadFile counts in a DWORD, so the cap of 1048576 keeps the cast from losing bits. A limit
    // of 2500000 is asked for as 1048576, 1048576 and 402848 bytes if each read is filled.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(limit - have, 1 << 20));
    DWORD n = 0;
    if (!ReadFile(file.h, bytes.data() + have, chunk, &n, nullptr)) {
      error = FileReadError::ReadFailed;
      return std::nullopt;
    }
    // A successful read of no bytes is the end of the file.
    if (n == 0) break;
    have += n;
  }
  bytes.resize(have);
  return bytes;
}

std::FILE* CreateNewFile(const std::filesystem::path& path, bool& exists, std::string& error) {
  // CREATE_NEW tests for the name and creates the file in one step. Share mode 0 keeps others from
  // opening it until the stream is closed, so PutFileInPlace must come after fclose.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    // Fetched before any other call can overwrite it. CreateTemporary tries another name only when
    // exists is set.
    const DWORD code = GetLastError();
    exists = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
    error = SystemMessage(code);
    return nullptr;
  }
  exists = false;
  // Ownership moves from handle to descriptor to stream, so each failure closes just the current
  // owner, and does so before deleting, since the open handle shares nothing.
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    CloseHandle(h);
    DeleteFileW(path.c_str());
    error = "cannot open the file descriptor";
    return nullptr;
  }
  std::FILE* file = _fdopen(fd, "wb");
  if (!file) {
    _close(fd);
    DeleteFileW(path.c_str());
    error = "cannot open the file stream";
  }
  return file;
}

bool PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  // In one step, and on the disk before it returns.
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = SystemMessage(GetLastError());
  return false;
}

// Windows has no file-size signal.
void IgnoreFileSizeSignal() {}

std::string GoneLineCause(std::intptr_t, const std::string&) { return {}; }

std::string SystemMessage(unsigned long code) {
  wchar_t* text = nullptr;
  // The system allocates the buffer, which LocalFree releases after the copy. If it finds no text,
  // the pointer stays null and the length 0.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text ? text : L"", length);
  LocalFree(text);
  // System messages end in a line break, which would split the caller's own message.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
    message.pop_back();
  if (message.empty()) return "system error " + std::to_string(code);
  return PathToUtf8(std::filesystem::path(message));
}

}  // namespace kx5
