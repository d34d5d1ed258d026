/*
 * Loads a firmware image into a local buffer and moves it to the caller only after both the file
 * check and the size check pass, so a failed check leaves `image` as it was.
 */
#include "maintenance/FirmwareFile.h"

#include "configfile/ConfigFile.h"
#include "platform/Host.h"

namespace kx5 {

bool LoadAndCheckFirmware(const std::string& name, Host& host, Bytes& image) {
  Bytes buffer(kFileImageSize);
  std::size_t size = 0;
  if (!LoadAndCheckFile(host, name, kFirmwareTag, buffer, size)) return false;
  if (size < kMinFirmwareFile || size > kMaxFirmwareFile) {
    host.messageBox(MsgIcon::Error, kBadFileFormat, MsgButtons::Ok);
    return false;
  }
  buffer.resize(size);
  image = std::move(buffer);
  return true;
}

}  // namespace kx5
