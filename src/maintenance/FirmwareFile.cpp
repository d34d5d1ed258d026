#include "maintenance/FirmwareFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kx5 {

std::uint8_t FileCheckByte(const Bytes& bytes) {
  std::uint8_t x = 0;
  for (auto b : bytes) x ^= b;
  return x;
}

FileCheck CheckFileImage(const Bytes& image, const std::string& tag) {
  FileCheck check;
  if (image.size() < 2) return check;
  check.tagOk = image.size() >= tag.size() && std::equal(tag.begin(), tag.end(), image.begin());
  const Bytes body(image.begin(), image.end() - 1);
  check.checkByteOk = FileCheckByte(body) == image.back();
  return check;
}

bool LoadAndCheckFirmware(const std::string& name, Host& host, Bytes& image) {
  const std::filesystem::path path(name);
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) throw std::runtime_error("Nie można odczytać pliku " + name);
  if (size < kMinFirmwareFile || size > kMaxFirmwareFile) {
    host.messageBox(MsgIcon::Error, kBadFormat, MsgButtons::Ok);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) throw std::runtime_error("Nie można odczytać pliku " + name);
  if (bytes.size() != size) throw std::runtime_error("Nie można odczytać pliku " + name);
  const FileCheck check = CheckFileImage(bytes, kFirmwareTag);
  if (!check.tagOk) host.messageBox(MsgIcon::Error, kBadFormat, MsgButtons::Ok);
  if (!check.checkByteOk) {
    host.beep();
    host.messageBox(MsgIcon::Error, kBadCheck, MsgButtons::Ok);
  }
  if (check.ok()) image = std::move(bytes);
  return check.ok();
}

}  // namespace kx5
