#pragma once
// A host for the fuzz targets: it records the messages shown and answers nothing.
#include <string>
#include <vector>

#include "platform/Host.h"

namespace kx5::fuzz {

class FuzzHost : public Host {
 public:
  void beep() override { ++beeps; }
  MsgAnswer messageBox(MsgIcon, const std::string& text, MsgButtons) override {
    messages.push_back(text);
    return MsgAnswer::Ok;
  }
  LocalDateTime localTime() override { return {}; }
  bool executeFileDialog(FileDialog&) override { return false; }
  std::string documentsFolder() override { return {}; }
  bool printerSetupDialog() override { return false; }
  void printLines(const std::string&, const std::vector<TextLine>&) override {}

  std::vector<std::string> messages;
  int beeps = 0;
};

// A file of this process's own in the temporary folder, for loaders that read a named file.
std::string ScratchFile(const char* name);
void WriteScratch(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace kx5::fuzz
