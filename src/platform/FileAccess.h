#pragma once
// The few file and process calls that differ between systems, kept here so the
// rest of the program stays portable.
#include <cstddef>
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

// A write past the process's file-size limit then fails with EFBIG, reported
// like any other write error, instead of ending the program without a word.
void IgnoreFileSizeSignal();

}  // namespace kx5
