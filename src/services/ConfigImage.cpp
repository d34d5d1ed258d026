#include "services/ConfigImage.h"

#include <stdexcept>

#include "configfile/ConfigFile.h"
#include "platform/Host.h"

namespace kx5 {

std::optional<ConfigFileContent> LoadConfigFile(Host& host, const std::string& fileName, std::string& error) {
  Bytes image(kFileImageSize);
  std::size_t size = 0;
  try {
    if (!LoadAndCheckFile(host, fileName, kConfigFileTag, image, size)) {
      error = fileName + ": " + kBadFileFormat;
      return std::nullopt;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return std::nullopt;
  }
  const auto fields = ParseConfigFile(image.data(), size);
  if (!fields) {
    error = fileName + ": " + kBadFileFormat;
    return std::nullopt;
  }
  return DecodeFileFields(*fields);
}

std::optional<ConfigFileContent> OpenConfigFileShown(Host& host, const std::string& fileName) {
  Bytes image(kFileImageSize);
  std::size_t size = 0;
  if (!LoadAndCheckFile(host, fileName, kConfigFileTag, image, size)) return std::nullopt;
  const auto fields = ParseConfigFile(image.data(), size);
  if (!fields) {
    host.messageBox(MsgIcon::Error, kBadFileFormat, MsgButtons::Ok);
    return std::nullopt;
  }
  return DecodeFileFields(*fields);
}

Bytes ConfigFileBytes(const ConfigFileContent& content) { return BuildConfigFile(EncodeFileFields(content)); }

std::string NamedParameter(const ConfigParameter& entry, std::uint8_t code) {
  return "parametru " + std::to_string(code) + " (" + std::string(entry.parameter) + ")";
}

}  // namespace kx5
