// The firmware file reader against any file: it accepts exactly the files with
// the tag "nfr", a right check byte and a size from 5 to 65535 bytes, hands on
// exactly the file's bytes, and leaves the image alone with a message otherwise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "configfile/ConfigFile.h"
#include "maintenance/FirmwareFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx5;
  using namespace kx5::fuzz;
  static const std::string path = ScratchFile("firmware.nfr");
  WriteScratch(path, data, size);
  FuzzHost host;
  const Bytes before{0x01, 0x02};
  Bytes image = before;
  const bool accepted = LoadAndCheckFirmware(path, host, image);

  const bool tagged =
      size >= kTagSize && std::string_view(reinterpret_cast<const char*>(data), kTagSize) == kFirmwareTag;
  const bool checks = size >= 2 && XorCheck(data, size - 1) == data[size - 1];
  const bool fits = size >= kMinFirmwareFile && size <= kMaxFirmwareFile;
  Check(accepted == (tagged && checks && fits),
        "accepted " + std::to_string(accepted) + " a file of " + std::to_string(size) + " bytes, tag " +
            std::to_string(tagged) + ", check " + std::to_string(checks));
  if (accepted) {
    Check(image.size() == size && std::equal(data, data + size, image.begin()), "the image is not the file");
    Check(host.messages.empty(), "an accepted file with a message");
  } else {
    Check(image == before, "a refused file changed the image");
    Check(!host.messages.empty(), "a refused file without a message");
  }
  return 0;
}
