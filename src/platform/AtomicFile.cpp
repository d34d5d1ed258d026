#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/FileAccess.h"

namespace kx5 {

namespace {

constexpr int kNameAttempts = 16;

bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

std::string RandomSuffix() {
  static std::mt19937_64 generator{std::random_device{}()};
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

// Opens a temporary file that did not exist before, so that another writer's
// file is never reused or truncated.
std::FILE* CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary,
                           std::string* error) {
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string why;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary = folder / PathFromUtf8(PathToUtf8(target.filename()) + ".tmp-" + RandomSuffix());
    bool exists = false;
    if (std::FILE* file = CreateNewFile(temporary, exists, why)) return file;
    if (!exists) break;
  }
  Fail(error, "cannot create a temporary file beside " + PathToUtf8(target) + ": " + why);
  return nullptr;
}

}  // namespace

bool WriteFileAtomically(const std::string& targetName, std::string_view bytes, std::string* error) {
  const std::filesystem::path target = PathFromUtf8(targetName);
  if (target.empty() || !target.has_filename()) return Fail(error, "no file name given");

  std::filesystem::path temporary;
  std::FILE* file = CreateTemporary(target, temporary, error);
  if (!file) return false;
  // Whatever ends the write early, an exception included, takes the
  // temporary file away with it.
  struct Temporary {
    const std::filesystem::path& path;
    bool kept = false;
    ~Temporary() {
      std::error_code ignored;
      if (!kept) std::filesystem::remove(path, ignored);
    }
  } guard{temporary};

  errno = 0;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                       std::fflush(file) == 0 && !std::ferror(file);
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeErrno = errno;

  // A file-size limit gives EFBIG here (the signal it raises is ignored).
  if (!written || !closed)
    return Fail(error,
                "cannot write " + targetName + ": " + std::strerror(!written ? writeErrno : closeErrno));

  std::string why;
  if (!PutFileInPlace(temporary, target, why))
    return Fail(error, "cannot replace " + targetName + ": " + why);
  guard.kept = true;
  return true;
}

}  // namespace kx5
