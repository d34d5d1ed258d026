#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/TFboot.h"
#include "configfile/ConfigFile.h"
#include "eventlog/LogView.h"
#include "link/Commands.h"
#include "link/Frame.h"
#include "maintenance/FirmwareFile.h"
#include "services/ConfigImage.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;
namespace fs = std::filesystem;

// A service visit: download the log, stop it, save and print it, then load new firmware.
TEST(ServiceSession, LogDownloadedStoppedSavedPrintedThenFirmwareSent) {
  MainBench b;
  b.port.paced = true;
  b.start();
  b.host.clock = {2025, 6, 1, 8, 0, 0, 0};
  // Ten records are more than will be received, so that STOP interrupts a download that is still
  // running.
  for (int i = 0; i < 10; ++i)
    b.device.logRecords.push_back({0x19, 0x46, 0x01, 0x07, 0x00, static_cast<std::uint8_t>(i), 0x25, 0x01});
  ASSERT_TRUE(b.login());
  TMain& main = *b.main;

  main.log.ButtonPobierz.Click();
  // Five heading lines come before the records, so this waits until three records are shown.
  ASSERT_TRUE(b.loop.runUntil([&] { return main.log.lines.lines().size() == 5 + 3; }, 5s));
  main.log.ButtonSTOP.Click();
  ASSERT_TRUE(b.loop.runUntil([&] { return !main.log.ButtonSTOP.enabled(); }, 5s));
  // Lets what is still under way arrive before the lines are copied; the file, the printout and
  // the count below are all compared with this copy.
  b.loop.runFor(500ms);
  const auto lines = main.log.lines.lines();
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[5].text, " 2025-06-01  07:00:00       Zapis cykliczny temperatury   +21,5");

  const fs::path file = fs::temp_directory_path() / "kx5-service-session.txt";
  b.host.fileAnswers = {file.string()};
  main.log.ButtonZapisz.Click();
  std::ifstream in(file, std::ios::binary);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, LogTextFile(lines));
  // The file is in Windows-1250, where the Polish letter is the single byte 0xF1, so the heading's
  // first 26 characters are 26 bytes. In UTF-8 they would be 27.
  EXPECT_EQ(saved.substr(0, 26), " Wydruk zdarze\xF1 z dnia :  ");
  in.close();  // Windows removes no file that is still open
  fs::remove(file);
  main.log.Button1.Click();
  ASSERT_EQ(b.host.printJobs.size(), 1u);
  EXPECT_EQ(b.host.printJobs[0].lines, lines);

  Bytes firmware{'n', 'f', 'r'};
  for (int i = 0; i < 300; ++i) firmware.push_back(static_cast<std::uint8_t>(i));
  firmware.push_back(XorCheck(firmware));
  const fs::path nfr = fs::temp_directory_path() / "kx5-service-session.nfr";
  std::ofstream(nfr, std::ios::binary)
      .write(reinterpret_cast<const char*>(firmware.data()), static_cast<std::streamsize>(firmware.size()));
  b.host.onModal = [&](Form& form) {
    auto& w = dynamic_cast<TFboot&>(form);
    b.host.fileAnswers = {nfr.string()};
    w.Button1.Click();
    w.ButtonStart.Click();
  };
  main.ButtonFirmware.Click();
  // The image was read during the click, so the file can go now.
  fs::remove(nfr);
  // The stopped log is saved with the note that it is not whole, and the message says so too.
  const std::string note =
      "Rejestr niepełny: odebrano " + std::to_string(main.log.recordsReceived) + " z 10 zdarzeń";
  EXPECT_EQ(lines.back().text, " " + note);
  EXPECT_EQ(b.host.texts(),
            (std::vector<std::string>{"Zapisano plik historii\n\n" + note, kOfferBackup,
                                      "NIE WYŁĄCZAJ KX-5 Z ZASILANIA", "Aktualizacja zakonczona"}));

  // Every frame on the line, status polls apart.
  std::vector<Bytes> expected{BuildFrame(cmd::kLogin, toBytes("9137")),
                              BuildFrame(cmd::kLogRequest, toBytes("h"))};
  // How many records still arrive after STOP depends on timing, so the number of stop requests is
  // taken from the port and then tied to the line count: headings, three records, one record per
  // request, and the note.
  const std::size_t stops = b.port.sentFramesWithCode(cmd::kLogStop).size();
  EXPECT_GE(stops, 1u);
  for (std::size_t i = 0; i < stops; ++i) expected.push_back(BuildFrame(cmd::kLogStop, toBytes("x")));
  EXPECT_EQ(lines.size(), 5 + 3 + stops + 1) << "one stop request for each record after STOP";
  expected.push_back(BuildFrame(cmd::kRestart, toBytes("B")));
  for (std::uint8_t k = 0; k < 3; ++k) {
    Bytes data{k};
    // Block 2 covers bytes 256 to 383: 44 from the image, then 84 of filler.
    for (int i = 0; i < 128; ++i)
      data.push_back(k * 128 + i < 300 ? static_cast<std::uint8_t>(k * 128 + i) : 0xFF);
    expected.push_back(BuildFrame(cmd::kFirmwareBlock, data));
  }
  expected.push_back(BuildFrame(cmd::kFirmwareEnd, toBytes("K")));
  std::vector<Bytes> sent;
  for (const auto& s : b.port.sent()) {
    // Status polls fall between the other frames at times this test does not fix, so they are
    // checked for content and left out of the order.
    if (s.bytes[1] == cmd::kStatus)
      EXPECT_EQ(s.bytes, BuildFrame(cmd::kStatus, toBytes("G")));
    else
      sent.push_back(s.bytes);
  }
  EXPECT_EQ(sent, expected);
  EXPECT_FALSE(b.port.isOpen());
  EXPECT_FALSE(main.LoggedIn());
}

}  // namespace
}  // namespace kx5
