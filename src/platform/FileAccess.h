#pragma once
// The few file and process calls that differ between systems, kept here so the
// rest of the program stays portable: FileAccessPosix.cpp and FileAccessWindows.cpp.
// File names are UTF-8 throughout the program; on Windows they become wide names,
// so a folder with Polish letters opens as well.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Bytes.h"

namespace kx5 {

enum class FileReadError {
  CannotOpen,  // missing, no permission, ...
  NotAFile,    // a folder, FIFO, device or socket: never opened for reading
  ReadFailed,
};

// Reads at most `limit` bytes of the named regular file. Anything else is
// refused before a read could block (a FIFO without a writer, a terminal), and
// a huge file costs no more than `limit` bytes.
std::optional<Bytes> ReadRegularFile(const std::string& name, std::size_t limit, FileReadError& error);

// The path of a UTF-8 file name, and back; the same on every system.
std::filesystem::path PathFromUtf8(const std::string& name);
std::string PathToUtf8(const std::filesystem::path& path);

// Creates `path` for writing in binary; fails when it exists already (`exists`
// set), so that another writer's file is never reused or truncated. On failure:
// nullptr and the system's reason in `error`.
std::FILE* CreateNewFile(const std::filesystem::path& path, bool& exists, std::string& error);

// Puts `from` in the place of `to` in one step: a reader sees the old file or
// the new one, never a mixture or none. On failure false and the reason in `error`.
bool PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error);

// A write past the process's file-size limit then fails with EFBIG, reported
// like any other write error, instead of ending the program without a word.
void IgnoreFileSizeSignal();

// Why the serial line open as `handle` (a descriptor) on the device `path` stopped working, as the
// system puts it: the device node went with it (an adapter pulled out), or the line was hung up.
// Empty when the line still looks alive, and on Windows, whose port errors carry their cause.
std::string GoneLineCause(std::intptr_t handle, const std::string& path);

// The system's own words, in the user's language where the system has it (the environment's
// locale, whatever the program set for itself), for an error code: an errno value on POSIX, a
// GetLastError() code on Windows.
std::string SystemMessage(unsigned long code);

}  // namespace kx5
