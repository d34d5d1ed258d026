// The settings file in the form Qt's QSettings writes it: the window and kx5ctl share it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/IniSettings.h"

namespace kx5 {
namespace {

// A file as QSettings (Qt 6.4, IniFormat) wrote these values.
constexpr char kWrittenByQt[] =
    "[General]\n"
    "AccessPassword=1234\n"
    "\n"
    "[Configuration]\n"
    "VerifyWrites=0\n"
    "\n"
    "[Folders]\n"
    "Configuration=\"/home/\xC5\x82ukasz/Dokumenty, stare\"\n"
    "Empty=\n"
    "EventLog=\" lead;semi=eq\\\"q\\\\b\\ttab\\nnl@x\"\n"
    "Firmware=@@start\n"
    "\n"
    "[%U017B%F3%U0142%U0107]\n"
    "Klucz%20z%20spacj%U0105=v\n";

const std::map<std::string, std::string, std::less<>> kValues = {
    {"AccessPassword", "1234"},
    {"Configuration/VerifyWrites", "0"},
    {"Folders/Configuration", "/home/łukasz/Dokumenty, stare"},
    {"Folders/Empty", ""},
    {"Folders/EventLog", " lead;semi=eq\"q\\b\ttab\nnl@x"},
    {"Folders/Firmware", "@start"},
    {"Żółć/Klucz z spacją", "v"},
};

TEST(IniSettings, ReadsAndWritesTheFileAsQtDoes) {
  EXPECT_EQ(ParseIni(kWrittenByQt), kValues);
  EXPECT_EQ(FormatIni(kValues), kWrittenByQt);
}

TEST(IniSettings, ValuesWrittenByHandReadAsQtReadsThem) {
  const struct {
    const char* line;
    const char* value;
  } cases[] = {
      {"AccessPassword = 4321  ", "4321"},        // blanks around the value
      {"AccessPassword=\"  9137 \"", "  9137 "},  // quoted blanks stay
      {"AccessPassword=12 ; a comment", "12"},    // ";" outside quotes starts a comment
      {"AccessPassword=a\\x142\\x105", "ałą"},    // escaped code points
      {"AccessPassword=\\101\\102", "AB"},        // octal escapes
      {"AccessPassword=a, b", "a, b"},            // a list, shown as one text
      {"AccessPassword=x\r", "x"},                // a line end from Windows
  };
  for (const auto& c : cases) {
    const auto values = ParseIni(std::string("[General]\n") + c.line + "\n");
    ASSERT_EQ(values.count("AccessPassword"), 1u) << c.line;
    EXPECT_EQ(values.at("AccessPassword"), c.value) << c.line;
  }
  // What is no text falls back to the default.
  EXPECT_TRUE(ParseIni("[General]\nAccessPassword=@Variant(\\0\\0\\0\\x2)\n").empty());
}

TEST(IniSettings, AStoredValueWinsOverTheDefaultAndAWriteKeepsTheOthers) {
  const auto file = std::filesystem::temp_directory_path() /
                    ("kx5-ini-" + std::to_string(std::random_device{}())) / "KX-5 Konfig.ini";
  {
    IniSettings fresh(file);  // no file yet: the shipped defaults
    EXPECT_EQ(fresh.value(setting::kAccessPassword), "9137");
    EXPECT_EQ(fresh.value(setting::kVerifyWrites), "1");
    fresh.setValue(setting::kConfigFolder, "/tmp/ł, ą");
  }
  {
    std::ofstream(file, std::ios::app) << "[Other]\nKept=yes\n";
    IniSettings again(file);
    EXPECT_EQ(again.value(setting::kConfigFolder), "/tmp/ł, ą");
    again.setKeepsChanges(false);
    again.setValue(setting::kLogFolder, "/not/kept");
    EXPECT_EQ(again.value(setting::kLogFolder), "/not/kept");  // for this run
    again.setKeepsChanges(true);
    again.setValue(setting::kVerifyWrites, "0");
  }
  std::string text;
  {
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const auto values = ParseIni(text);
  EXPECT_EQ(values, (std::map<std::string, std::string, std::less<>>{{"Configuration/VerifyWrites", "0"},
                                                                     {"Folders/Configuration", "/tmp/ł, ą"},
                                                                     {"Other/Kept", "yes"}}));
  std::filesystem::remove_all(file.parent_path());
}

}  // namespace
}  // namespace kx5
