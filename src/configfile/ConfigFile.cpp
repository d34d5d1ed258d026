#include "configfile/ConfigFile.h"

#include <stdexcept>

#include "platform/FileAccess.h"
#include "platform/Host.h"

namespace kx5 {

namespace {
using F = FileFieldKind;
constexpr std::size_t kTagSize = 3;
constexpr std::size_t kMinFileSize = 2;  // the check byte test needs one byte and the byte it checks
constexpr std::size_t kMaxCounted = 255;
constexpr std::size_t kMatrixBytes = 16;
constexpr char kCannotOpen[] = "Nie można otworzyć pliku ";
constexpr char kCannotRead[] = "Nie można odczytać pliku ";
constexpr char kNotAFile[] = ": to nie jest zwykły plik";

bool IsCounted(FileFieldKind kind) { return kind == F::Text || kind == F::Matrix; }
}  // namespace

std::uint8_t XorCheck(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t x = 0;
  for (std::size_t i = 0; i < count; ++i) x ^= bytes[i];
  return x;
}

Bytes BuildConfigFile(const std::vector<Bytes>& values, const std::vector<FileFieldKind>& kinds) {
  if (values.size() != kinds.size()) throw std::logic_error("wrong number of file fields");
  Bytes image(kConfigFileTag, kConfigFileTag + kTagSize);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Bytes& value = values[i];
    if (IsCounted(kinds[i])) {
      if (value.size() > kMaxCounted)
        throw std::length_error("Tekst pola nr " + std::to_string(i + 1) +
                                " jest za długi do zapisu w pliku");
      image.push_back(static_cast<std::uint8_t>(value.size()));
      image.insert(image.end(), value.begin(), value.end());
    } else {
      if (value.size() != 1) throw std::logic_error("a byte field needs one byte");
      image.push_back(value[0]);
    }
  }
  image.push_back(XorCheck(image.data(), image.size()));
  return image;
}

std::optional<std::vector<Bytes>> ParseConfigFile(const std::uint8_t* image, std::size_t size,
                                                  const std::vector<FileFieldKind>& kinds) {
  if (size < kTagSize + 1) return std::nullopt;
  const std::size_t end = size - 1;  // the check byte is no field's
  std::size_t at = kTagSize;
  std::vector<Bytes> values;
  values.reserve(kinds.size());
  for (const FileFieldKind kind : kinds) {
    if (at >= end) return std::nullopt;
    if (IsCounted(kind)) {
      const std::size_t length = image[at++];
      if (length > end - at) return std::nullopt;
      if (kind == F::Matrix && length < kMatrixBytes) return std::nullopt;
      values.emplace_back(image + at, image + at + length);
      at += length;
    } else {
      values.push_back(Bytes{image[at++]});
    }
  }
  // Bytes after the last field would be lost on the next save: no file this program writes.
  if (at != end) return std::nullopt;
  return values;
}

bool LoadAndCheckFile(Host& host, const std::string& fileName, std::string_view tag, Bytes& image,
                      std::size_t& size) {
  // One byte more than the image holds is enough to know the file does not fit.
  FileReadError error{};
  std::optional<Bytes> read = ReadRegularFile(fileName, kFileImageSize + 1, error);
  if (!read) {
    if (error == FileReadError::NotAFile) throw std::runtime_error(kCannotOpen + fileName + kNotAFile);
    if (error == FileReadError::ReadFailed) throw std::runtime_error(kCannotRead + fileName);
    throw std::runtime_error(kCannotOpen + fileName);
  }
  const Bytes& bytes = *read;
  // The lower bound also keeps back() and size() - 1 below valid when the file is empty.
  if (bytes.size() < kMinFileSize || bytes.size() > kFileImageSize || image.size() < bytes.size()) {
    host.messageBox(MsgIcon::Error, kBadFileFormat, MsgButtons::Ok);
    return false;
  }
  bool ok = true;
  if (bytes.size() < tag.size() ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()), tag.size()) != tag) {
    host.messageBox(MsgIcon::Error, kBadFileFormat, MsgButtons::Ok);
    ok = false;
  }
  // Runs even after a wrong tag, so a file that fails both tests shows both messages.
  if (XorCheck(bytes.data(), bytes.size() - 1) != bytes.back()) {
    host.beep();
    host.messageBox(MsgIcon::Error, kBadFileCheck, MsgButtons::Ok);
    ok = false;
  }
  if (!ok) return false;
  // Fills only the front: bytes of image past size keep their earlier content, so a reader must go
  // by size.
  std::copy(bytes.begin(), bytes.end(), image.begin());
  size = bytes.size();
  return true;
}

}  // namespace kx5
