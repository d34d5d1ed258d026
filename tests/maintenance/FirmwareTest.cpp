#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/TFboot.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "link/Frame.h"
#include "maintenance/FirmwareFile.h"
#include "services/Messages.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;
using test::MainBench;
namespace fs = std::filesystem;

Bytes Payload(std::size_t size) {
  Bytes p;
  // i * 13 alone repeats after 256 bytes, which would make blocks 0 and 2 identical; adding i /
  // 256 keeps them apart, so a swapped block shows up.
  for (std::size_t i = 0; i < size; ++i) p.push_back(static_cast<std::uint8_t>(i * 13 + i / 256));
  return p;
}

Bytes FirmwareFile(const Bytes& payload) {
  Bytes file = toBytes("nfr");
  file.reserve(payload.size() + 4);
  for (auto byte : payload) file.push_back(byte);
  // The check byte covers the tag as well as the payload, so it has to be added last. The file
  // ends up 4 bytes longer than the payload.
  file.push_back(XorCheck(file));
  return file;
}

struct FirmwareTest : ::testing::Test {
  FirmwareTest() {
    reset();
    // A folder named after the running test keeps tests that run at the same time from overwriting
    // each other's files.
    dir = fs::temp_directory_path() /
          ("kx5-firmware-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  ~FirmwareTest() override { fs::remove_all(dir); }
  // Gives a test that loops over cases a new bench each time, so that sent frames, messages and
  // stored firmware start empty. References taken from the old bench are invalid afterwards.
  void reset() {
    bench = std::make_unique<MainBench>();
    bench->start();
  }
  MainBench& b() { return *bench; }
  const MainBench& b() const { return *bench; }
  TMain& main() { return *b().main; }

  std::string write(const Bytes& bytes, const std::string& name = "fw.nfr") {
    const fs::path path = dir / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  // Opens the window from the main window and acts in it as the user.
  void inWindow(std::function<void(TFboot&)> script) {
    // The cast to a reference throws if some other window opens, so a script cannot silently run
    // on the wrong form.
    b().host.onModal = [script](Form& form) { script(dynamic_cast<TFboot&>(form)); };
    main().ButtonFirmware.Click();
  }
  // Chooses the file and starts; returns the progress figures shown.
  std::vector<int> update(const Bytes& payload) {
    std::vector<int> progress;
    const std::string path = write(FirmwareFile(payload));
    inWindow([&](TFboot& w) {
      w.BarBoot.observe([&](const Control& c) {
        // The gauge may report the same position more than once; only a change from the last
        // figure is kept, starting from 0.
        if (c.position() != (progress.empty() ? 0 : progress.back())) progress.push_back(c.position());
      });
      b().host.fileAnswers = {path};
      // The file answer has to be queued before this click, because the dialog takes it at once.
      w.Button1.Click();
      EXPECT_EQ(w.LabelNazwaPliku.text(), path);
      EXPECT_EQ(w.FirmwareSize, payload.size() + 4);
      EXPECT_FALSE(w.BarBoot.visible());
      // Returns only after the transfer has succeeded or failed; in both cases the window is
      // closed by then.
      w.ButtonStart.Click();
      EXPECT_FALSE(w.visible()) << "the window closes itself";
    });
    return progress;
  }
  // Replaces the bootloader: drops the transmissions whose index (from 0) is listed,
  // and acknowledges each other one with `ack`.
  void bootloader(
      std::set<int> dropped, std::function<Bytes(int)> ack = [](int) { return Bytes{'!'}; }) {
    // n lives in the handler and counts transmissions, resends included, so the indexes in dropped
    // are not block numbers. The handler stores nothing, so tests that use it look at the sent
    // frames and not at device.firmware.
    b().device.Register(cmd::kFirmwareBlock, [this, dropped, ack, n = 0](const Bytes&) mutable {
      const int index = n++;
      if (!dropped.count(index)) b().device.SendRaw(ack(index), 5ms);
    });
  }
  std::vector<int> blockNumbers() const {
    std::vector<int> out;
    // Bytes 0 to 2 are the start byte, the code and the length; byte 3 is the first data byte,
    // which holds the block number.
    for (const auto& f : b().port.sentFramesWithCode(cmd::kFirmwareBlock)) out.push_back(f[3]);
    return out;
  }
  std::unique_ptr<MainBench> bench;
  fs::path dir;
};

TEST_F(FirmwareTest, BlocksArePaddedNumberedAndFollowedByTheEndCommand) {
  const struct {
    std::size_t payload;
    std::size_t blocks;
    // Each figure is the payload sent so far over the file size, rounded down. With 196 bytes in a
    // file of 200: 128 / 200 = 64, 196 / 200 = 98, then 100 at the end. With 129 bytes both blocks
    // give 96 (128 / 133 and 129 / 133), so it appears once.
    std::vector<int> progress;  // as the gauge moved (a repeated figure shows once)
  } cases[] = {
      {128, 1, {96, 100}}, {129, 2, {96, 100}}, {196, 2, {64, 98, 100}},  // a file of 200 bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    reset();
    const Bytes payload = Payload(c.payload);
    EXPECT_EQ(update(payload), c.progress);
    const auto blocks = b().port.sentFramesWithCode(cmd::kFirmwareBlock);
    ASSERT_EQ(blocks.size(), c.blocks);
    Bytes padded = payload;
    // The last block is filled up with 0xFF: 129 payload bytes become 256, of which 127 are
    // filler.
    padded.resize(c.blocks * 128, 0xFF);
    for (std::size_t k = 0; k < c.blocks; ++k) {
      Bytes data(129);
      data[0] = static_cast<std::uint8_t>(k);
      std::copy_n(padded.begin() + static_cast<long>(k * 128), 128, data.begin() + 1);
      EXPECT_EQ(blocks[k], BuildFrame(cmd::kFirmwareBlock, data));
      // The length byte counts the block number together with the 128 data bytes.
      EXPECT_EQ(blocks[k][2], 129);
    }
    EXPECT_EQ(b().device.firmware, padded);
    EXPECT_EQ(b().port.sentFramesWithCode(cmd::kRestart),
              std::vector<Bytes>{BuildFrame(cmd::kRestart, toBytes("B"))});
    EXPECT_EQ(b().port.sentFramesWithCode(cmd::kFirmwareEnd),
              std::vector<Bytes>{BuildFrame(cmd::kFirmwareEnd, toBytes("K"))});
    const auto restart = b().sendTimes(cmd::kRestart)[0], first = b().sendTimes(cmd::kFirmwareBlock)[0];
    const auto last = b().sendTimes(cmd::kFirmwareBlock).back(), end = b().sendTimes(cmd::kFirmwareEnd)[0];
    // The device gets two seconds after the restart command before the first block. The gap before
    // the end command also contains the last acknowledgement, so only its lower bound is checked.
    EXPECT_EQ(first - restart, 2000);
    EXPECT_GE(end - last, 2000);
    EXPECT_EQ(b().host.texts(),
              (std::vector<std::string>{"NIE WYŁĄCZAJ KX-5 Z ZASILANIA", "Aktualizacja zakonczona"}));
    EXPECT_EQ(b().host.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(b().port.isOpen());
    EXPECT_FALSE(main().LoggedIn());
    EXPECT_FALSE(main().log.ButtonPobierz.enabled()) << "closing the window while logged out";
  }
}

TEST_F(FirmwareTest, BlockNumbersCountModulo256) {
  // 257 blocks are the fewest that make the one-byte number wrap: block 256 goes out as 0. The
  // device must still append it and not take it for block 0 again.
  update(Payload(257 * 128));
  const auto numbers = blockNumbers();
  ASSERT_EQ(numbers.size(), 257u);
  EXPECT_EQ(numbers[255], 255);
  EXPECT_EQ(numbers[256], 0);
  EXPECT_EQ(b().device.firmware, Payload(257 * 128));
}

TEST_F(FirmwareTest, TwoResendsForTheWholeTransferThenItFails) {
  const struct {
    const char* what;
    // Three blocks are needed for 300 bytes. With {0, 2} dropped, transmission 0 is lost and 1
    // repeats block 0, 2 is lost and 3 repeats block 1, and 4 carries block 2. Both resends are
    // then spent, so also losing 4 ends the transfer.
    std::set<int> dropped;
    std::vector<int> numbers;
    bool completes;
  } cases[] = {
      {"two on the first block", {0, 1}, {0, 0, 0, 1, 2}, true},
      {"one each on two blocks", {0, 2}, {0, 0, 1, 1, 2}, true},
      {"a third anywhere", {0, 2, 4}, {0, 0, 1, 1, 2}, false},
      {"three on the last block", {2, 3, 4}, {0, 1, 2, 2, 2}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    bootloader(c.dropped);
    update(Payload(300));
    EXPECT_EQ(blockNumbers(), c.numbers);
    const auto times = b().sendTimes(cmd::kFirmwareBlock);
    const auto firstDrop = static_cast<std::size_t>(*c.dropped.begin());
    // The first loss is within the allowance in each case, so the entry after it exists and is its
    // resend.
    EXPECT_NEAR(times[firstDrop + 1] - times[firstDrop], 1000, 100)
        << "a resend after one second without \"!\"";
    EXPECT_EQ(b().port.sentFramesWithCode(cmd::kFirmwareEnd).size(), c.completes ? 1u : 0u);
    EXPECT_EQ(b().host.texts().back(),
              c.completes ? "Aktualizacja zakonczona" : "Brak odpowiedzi z KX-5, aktualizacja nieudana");
    EXPECT_FALSE(b().port.isOpen());
  }
}

TEST_F(FirmwareTest, SimulatedBootloaderWithholdsTheScriptedNumberOfAcknowledgements) {
  const struct {
    int withheld;
    std::vector<int> numbers;
    bool completes;
  } cases[] = {
      {2, {0, 0, 0, 1, 2}, true},  // both of the window's resends used up
      {3, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withheld);
    reset();
    b().device.faults.withholdAcks = c.withheld;
    update(Payload(300));
    EXPECT_EQ(blockNumbers(), c.numbers);
    // The device counts the field down with each acknowledgement it holds back; 0 shows that all
    // the scripted losses took place.
    EXPECT_EQ(b().device.faults.withholdAcks, 0);
    EXPECT_EQ(b().host.texts().back(),
              c.completes ? "Aktualizacja zakonczona" : "Brak odpowiedzi z KX-5, aktualizacja nieudana");
    if (c.completes) {
      Bytes padded = Payload(300);
      padded.resize(3 * 128, 0xFF);
      EXPECT_EQ(b().device.firmware, padded) << "a resent block is stored once";
    }
  }
}

TEST_F(FirmwareTest, AnAcknowledgementGluedToAnotherByteIsNotSeen) {
  // Both bytes arrive together, and the reply counts only when it is "!" alone. Block 0 is
  // therefore sent again, which uses up one resend.
  bootloader({}, [](int index) { return index == 0 ? Bytes{'!', 0x00} : Bytes{'!'}; });
  update(Payload(200));
  EXPECT_EQ(blockNumbers(), (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(b().host.texts().back(), "Aktualizacja zakonczona");
}

// A pulled adapter ends the transfer at once: no resend waits for an answer that cannot come.
TEST_F(FirmwareTest, APortThatVanishesEndsTheTransferAtOnce) {
  bootloader({1});
  // Posted before update, since that call does not return until the transfer is over. Transmission
  // 1 gets no answer, so the port goes away while block 1 is still waiting.
  b().loop.post(3500ms, [this] {
    b().port.close();
    b().port.onFailure("Urządzenie odłączone");
  });
  update(Payload(300));
  EXPECT_EQ(blockNumbers(), (std::vector<int>{0, 1}));
  ASSERT_EQ(b().host.messages.size(), 3u);
  // rfind with position 0 tests whether the text starts with the constant. Message 0 is the
  // warning shown at the start.
  EXPECT_EQ(b().host.messages[1].text.rfind(kPortUnavailable, 0), 0u);
  EXPECT_EQ(b().host.messages[2].text, "Brak odpowiedzi z KX-5, aktualizacja nieudana");
  EXPECT_EQ(b().host.messages[2].at, b().host.messages[1].at) << "right after the port's own message";
  EXPECT_TRUE(b().port.sentFramesWithCode(cmd::kFirmwareEnd).empty());
}

TEST_F(FirmwareTest, RunningTransferRefusesASecondStartANewFileAndClosing) {
  const std::string path = write(FirmwareFile(Payload(1000)));
  bool visibleAfterClose = false;
  bool usableDuring = true, usableAfter = false;
  inWindow([&](TFboot& w) {
    b().host.fileAnswers = {path, path};
    w.Button1.Click();
    b().loop.post(3s, [&] {
      ASSERT_TRUE(w.Transferring());
      // They look as they act: disabled.
      usableDuring = w.ButtonStart.enabled() || w.Button1.enabled();
      w.ButtonStart.Click();
      w.Button1.Click();
      w.Close();
      visibleAfterClose = w.visible();
    });
    w.ButtonStart.Click();
    usableAfter = w.ButtonStart.enabled() && w.Button1.enabled();
  });
  EXPECT_TRUE(visibleAfterClose);
  EXPECT_FALSE(usableDuring);
  EXPECT_TRUE(usableAfter);
  EXPECT_EQ(b().host.dialogs.size(), 1u);
  EXPECT_EQ(b().port.sentFramesWithCode(cmd::kRestart).size(), 1u);
  EXPECT_EQ(b().port.sentFramesWithCode(cmd::kFirmwareBlock).size(), 8u);
  EXPECT_EQ(b().host.texts().back(), "Aktualizacja zakonczona");
}

TEST_F(FirmwareTest, FileChoiceEnablesStartOnlyForAFileThatPassedTheCheck) {
  Bytes bad = FirmwareFile(Payload(10));
  bad.back() ^= 0x55;
  const std::string good = write(FirmwareFile(Payload(10))), wrong = write(bad, "bad.nfr");
  inWindow([&](TFboot& w) {
    EXPECT_FALSE(w.ButtonStart.enabled());
    EXPECT_EQ(w.OpenDialogBoot.filter, "KX-5 firmware|*.nfr");
    // An empty answer stands for a cancelled dialog. The wrong file comes last to show that it
    // takes away the permission the good one gave, although its name is still displayed.
    b().host.fileAnswers = {good, "", wrong};
    w.Button1.Click();
    EXPECT_TRUE(w.ButtonStart.enabled());
    w.Button1.Click();  // cancelled: nothing changes
    EXPECT_TRUE(w.ButtonStart.enabled());
    w.Button1.Click();
    EXPECT_FALSE(w.ButtonStart.enabled());
    EXPECT_EQ(w.LabelNazwaPliku.text(), wrong);
    w.Close();
  });
  EXPECT_EQ(b().host.texts(), std::vector<std::string>{"Bląd CRC pliku konfiguracji"});
  EXPECT_TRUE(b().port.sent().empty());
}

TEST_F(FirmwareTest, StartWithNoPortSendsNothingAndSaysSo) {
  main().ComCombo.setItemIndex(-1);
  const std::string path = write(FirmwareFile(Payload(10)));
  inWindow([&](TFboot& w) {
    b().host.fileAnswers = {path};
    w.Button1.Click();
    w.ButtonStart.Click();
    EXPECT_TRUE(w.visible());
    w.Close();
  });
  // This is the only message, so the port is checked before the warning about the power supply
  // appears.
  EXPECT_EQ(b().host.texts(), std::vector<std::string>{"Port COM niedostępny"});
  EXPECT_TRUE(b().port.sent().empty());
}

}  // namespace
}  // namespace kx5
