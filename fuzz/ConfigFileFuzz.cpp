// The ".ncf" loader against any file: it never crashes, and every file it
// accepts, put into the configuration controls as the window opens it and taken
// back out as the window saves it, gives the same bytes again.
//
// Three parts of the file can carry more than the window holds, and the file's
// format says what becomes of them: an item index with no entry in its list (4 to
// 255) leaves the list with nothing selected and saves as 0xFF, the flag bits
// without a check box save as 0, and a matrix longer than its 16 bytes opens with
// its first 16 and saves as those. The expected bytes make those three changes and
// no others.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "FuzzHost.h"
#include "FuzzInput.h"
#include "config/ConfigCodec.h"
#include "config/ConfigView.h"
#include "configfile/ConfigFile.h"
#include "controls/Control.h"
#include "platform/Cp1250.h"
#include "platform/Settings.h"

namespace kx5::fuzz {
namespace {

constexpr std::size_t kTagSize = 3;
constexpr std::uint8_t kItemCount = 4;  // "Brak", "T MIN", "T MAX", "T ALR"

// The configuration controls on a form of their own, as the window holds them.
struct Controls {
  Form form{"Fuzz"};
  Control groups[5] = {{form, "BoxTelefony", ControlKind::GroupBox},
                       {form, "BoxOpcjeWejsc", ControlKind::GroupBox},
                       {form, "BoxOpcjeWyjsc", ControlKind::GroupBox},
                       {form, "BoxCzujnik", ControlKind::GroupBox},
                       {form, "Boxwejscia", ControlKind::GroupBox}};
  Control password{form, "Edit_haslo", ControlKind::Edit};
  DefaultSettings settings;
  ConfigView view{form, {groups[0], groups[1], groups[2], groups[3], groups[4]}, settings};
  Controls() { view.SetStartValues(); }
};

// The bits of a file's flag byte that have a check box.
std::uint8_t FlagsMask(std::size_t fileField) {
  std::uint8_t mask = 0;
  for (const FieldMeta& field : ConfigFields())
    if (field.kind == FieldKind::Flag && field.file.field == fileField) mask |= field.file.mask;
  return mask;
}

// The file as the window saves it again: the three documented changes, the check byte anew.
Bytes Expected(const std::uint8_t* data) {
  Bytes out(data, data + kTagSize);
  std::size_t at = kTagSize;
  for (std::size_t i = 0; i < kConfigFileFields.size(); ++i) {
    const FileFieldKind kind = kConfigFileFields[i];
    if (kind == FileFieldKind::Text || kind == FileFieldKind::Matrix) {
      const std::size_t length = data[at];
      const std::size_t kept = kind == FileFieldKind::Matrix ? std::min(length, kMatrixSize) : length;
      out.push_back(static_cast<std::uint8_t>(kept));
      out.insert(out.end(), data + at + 1, data + at + 1 + kept);
      at += 1 + length;
      continue;
    }
    std::uint8_t byte = data[at++];
    if (kind == FileFieldKind::ItemIndex && byte >= kItemCount) byte = 0xFF;
    if (kind == FileFieldKind::Flags) byte &= FlagsMask(i);
    out.push_back(byte);
  }
  out.push_back(XorCheck(out.data(), out.size()));
  return out;
}

}  // namespace
}  // namespace kx5::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kx5;
  using namespace kx5::fuzz;
  static const std::string path = ScratchFile("config.ncf");
  WriteScratch(path, data, size);
  FuzzHost host;
  Bytes image(kFileImageSize, 0xEE);
  std::size_t loaded = 0;
  const bool checked = LoadAndCheckFile(host, path, kConfigFileTag, image, loaded);
  if (!checked) {
    Check(!host.messages.empty(), "a refused file without a message");
    Check(std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0xEE; }),
          "a refused file changed the image");
    return 0;
  }
  Check(loaded == size && std::equal(data, data + size, image.begin()), "the image is not the file");
  const auto values = ParseConfigFile(image.data(), loaded);
  if (!values) return 0;
  Check(values->size() == kConfigFileFields.size(), "a parsed file without every field");

  // Into the controls as the window opens a file, and out of them as it saves one.
  ConfigFileContent content = DecodeFileFields(*values);
  Controls controls;
  controls.password.setText(DecodeCp1250(content.password));
  controls.view.Show(content.configuration);
  const Bytes saved =
      BuildConfigFile(EncodeFileFields({*EncodeCp1250(controls.password.text()), controls.view.Take()}));
  const Bytes expected = Expected(data);
  if (saved != expected)
    Fail("an accepted file saves back otherwise:\n  file  " + toHex(Bytes(data, data + size)) + "\n  saved " +
         toHex(saved));
  return 0;
}
