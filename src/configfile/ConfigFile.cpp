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

const std::array<FileField, kConfigFileFieldCount> kConfigFileFields = {{
    {F::Text, "Edit_haslo"},
    {F::Text, "Edit_pin"},
    {F::Text, "Edit_operator"},
    {F::Text, "Edit_Tel1"},
    {F::Text, "Edit_Tel2"},
    {F::Text, "Edit_Tel3"},
    {F::Text, "Edit_Tel4"},
    {F::Text, "Edit_IN1N"},
    {F::Text, "Edit_IN2N"},
    {F::Text, "Edit_IN3N"},
    {F::Text, "Edit_IN4N"},
    {F::Text, "Edit_IN5N"},
    {F::Text, "Edit_IN1A"},
    {F::Text, "Edit_IN2A"},
    {F::Text, "Edit_IN3A"},
    {F::Text, "Edit_IN4A"},
    {F::Text, "Edit_IN5A"},
    {F::Text, "Edit_Out1zal"},
    {F::Text, "Edit_Out2zal"},
    {F::Text, "Edit_OUT3Zal"},
    {F::Text, "Edit_OUT4Zal"},
    {F::Text, "Edit_Out1wyl"},
    {F::Text, "Edit_Out2wyl"},
    {F::Text, "Edit_Out3Wyl"},
    {F::Text, "Edit_Out4Wyl"},
    {F::Matrix, ""},
    {F::Number, "Out1Czas"},
    {F::Number, "Out2Czas"},
    {F::Number, "Out3Czas"},
    {F::Number, "Out4Czas"},
    {F::Number, "Edit_LimitSMS"},
    {F::Number, "Edit_LimitVoice"},
    {F::Number, "IleTest"},
    {F::Flags1, ""},
    {F::Flags2, ""},
    {F::ItemIndex, "ComboOut1"},
    {F::ItemIndex, "ComboOut2"},
    {F::ItemIndex, "ComboOut3"},
    {F::ItemIndex, "ComboOut4"},
    {F::Text, "EditPotw"},
    {F::Text, "EditAutotest"},
    {F::Text, "Edit_ACa"},
    {F::Text, "Edit_ACn"},
    {F::Text, "Edit_DCa"},
    {F::Text, "Edit_DCn"},
    {F::Text, "Edit_T1a"},
    {F::Text, "Edit_T1ok"},
    {F::Text, "Edit_T1n"},
    {F::Text, "Edit_Tel5"},
    {F::Text, "Edit_Tel6"},
    {F::Text, "Edit_Tel7"},
    {F::Text, "Edit_Tel8"},
    {F::Text, "JakiStan"},
    {F::TempCorrection, ""},
    {F::TempMin, ""},
    {F::TempMax, ""},
    {F::Number, "TempZapisz"},
}};

const std::array<std::string_view, 8> kFlags1Boxes = {
    "", "BoxOut1NC", "BoxOut2NC", "BoxOut3NC", "BoxOut1Mono", "BoxOut2Mono", "BoxOut3Mono", "BoxPotw"};
const std::array<std::string_view, 8> kFlags2Boxes = {
    "", "", "", "", "", "BoxOut4NC", "BoxOut4Mono", "BoxAutoTest"};

std::uint8_t XorCheck(const std::uint8_t* bytes, std::size_t count) {
  std::uint8_t x = 0;
  for (std::size_t i = 0; i < count; ++i) x ^= bytes[i];
  return x;
}

Bytes BuildConfigFile(const std::vector<Bytes>& values) {
  if (values.size() != kConfigFileFields.size()) throw std::logic_error("wrong number of file fields");
  Bytes image(kConfigFileTag, kConfigFileTag + kTagSize);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const Bytes& value = values[i];
    if (IsCounted(kConfigFileFields[i].kind)) {
      if (value.size() > kMaxCounted)
        throw std::length_error("Tekst pola " + std::string(kConfigFileFields[i].control) +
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

std::optional<std::vector<Bytes>> ParseConfigFile(const std::uint8_t* image, std::size_t size) {
  if (size < kTagSize + 1) return std::nullopt;
  const std::size_t end = size - 1;  // the check byte is no field's
  std::size_t at = kTagSize;
  std::vector<Bytes> values;
  values.reserve(kConfigFileFields.size());
  for (const FileField& field : kConfigFileFields) {
    if (at >= end) return std::nullopt;
    if (IsCounted(field.kind)) {
      const std::size_t length = image[at++];
      if (length > end - at) return std::nullopt;
      if (field.kind == F::Matrix && length < kMatrixBytes) return std::nullopt;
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
  if (XorCheck(bytes.data(), bytes.size() - 1) != bytes.back()) {
    host.beep();
    host.messageBox(MsgIcon::Error, kBadFileCheck, MsgButtons::Ok);
    ok = false;
  }
  if (!ok) return false;
  std::copy(bytes.begin(), bytes.end(), image.begin());
  size = bytes.size();
  return true;
}

}  // namespace kx5
