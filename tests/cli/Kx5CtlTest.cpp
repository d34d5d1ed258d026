#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/Kx5Ctl.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "support/MainBench.h"

namespace kx5::cli {
namespace {

struct CtlRig {
  test::MainBench b;
  std::ostringstream out, err;
  CliHost host{err, [] { return LocalDateTime{}; }};
  CliContext context{{b.loop, b.port, host, b.settings, b.ports}, host, out, err};

  int run(std::vector<std::string> args) {
    std::string error;
    auto o = ParseArguments(args, std::nullopt, error);
    EXPECT_TRUE(o) << error;
    return RunCommand(*o, context);
  }
};

struct Kx5CtlTest : ::testing::Test, CtlRig {};

TEST_F(Kx5CtlTest, StatusAsJsonCarriesEveryField) {
  b.device.liveStatus = false;
  b.device.status = {0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E};
  EXPECT_EQ(run({"--json", "status"}), kDone);
  EXPECT_EQ(out.str(),
            "{\"inputs\":[true,false,false,false,false],\"outputs\":[true,false,false,true],\"f\":true,"
            "\"events_waiting\":5,\"modem\":\"Połączony z siecią GSM\",\"signal\":20,\"sms_used\":3,"
            "\"voice_used\":4,\"supply\":\"+12,2V\",\"battery\":\"+4,9V\",\"temperature\":\"+23,2\","
            "\"temperature_state\":2,\"supply_good\":true,\"battery_good\":true}\n");
  EXPECT_FALSE(b.port.isOpen());
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogout).size(), 1u);
}

TEST_F(Kx5CtlTest, ExitCodesForTheWaysALoginFails) {
  struct Case {
    const char* name;
    std::function<void(test::MainBench&)> arrange;
    int code;
  } cases[] = {
      {"silent device", [](test::MainBench& m) { m.device.faults.silent = true; }, kFailed},
      {"wrong password", [](test::MainBench& m) { m.device.password = "0000"; }, kPasswordRefused},
      {"port cannot be opened", [](test::MainBench& m) { m.port.names.clear(); }, kPortError},
      {"port refused to this user",
       [](test::MainBench& m) {
         m.port.names.clear();
         m.port.openFault = PortFault::NoPermission;
       },
       kPortError},
      {"no port at all", [](test::MainBench& m) { m.ports.list = std::vector<PortInfo>{}; }, kPortError},
  };
  for (auto& c : cases) {
    CtlRig fresh;
    c.arrange(fresh.b);
    EXPECT_EQ(fresh.run({"status"}), c.code) << c.name;
    EXPECT_TRUE(fresh.out.str().empty()) << c.name;
    EXPECT_FALSE(fresh.err.str().empty()) << c.name;
    EXPECT_FALSE(fresh.b.port.isOpen()) << c.name;
  }
}

TEST_F(Kx5CtlTest, PasswordIsUsedButNeverPrinted) {
  b.device.password = "4321";
  EXPECT_EQ(run({"--password", "4321", "status"}), kDone);
  EXPECT_EQ(out.str().find("4321"), std::string::npos);
  EXPECT_EQ(err.str().find("4321"), std::string::npos);
}

TEST_F(Kx5CtlTest, PortsListsNamesAndDevices) {
  b.ports.list = std::vector<PortInfo>{{"/dev/ttyUSB0", "FT232R"}, {"/dev/ttyS0", "ttyS0"}};
  EXPECT_EQ(run({"ports"}), kDone);
  EXPECT_EQ(out.str(), "/dev/ttyUSB0\tFT232R\n/dev/ttyS0\tttyS0\n");
}

TEST_F(Kx5CtlTest, PortsNameUsbAdaptersByWhatTheyAre) {
  b.ports.list = std::vector<PortInfo>{{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3XYZ"}};
  EXPECT_EQ(run({"ports"}), kDone);
  EXPECT_EQ(out.str(), "ttyUSB0\tFT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB0)\n");
  out.str("");
  EXPECT_EQ(run({"--json", "ports"}), kDone);
  EXPECT_EQ(out.str(),
            "[{\"name\":\"ttyUSB0\",\"device\":\"/dev/ttyUSB0\",\"description\":\"FT232R USB UART\","
            "\"manufacturer\":\"FTDI\",\"serialNumber\":\"A10K3XYZ\"}]\n");
}

// A temporary folder for the files a command reads and writes.
struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("kx5ctl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  std::string file(const char* name) const { return (path / name).string(); }
  static inline int counter = 0;
};

std::string readAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Kx5CtlTest, ReadConfigSavesTheDevicesValuesAndShowConfigPrintsThemWithoutThePassword) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  b.device.password = "4321";
  ASSERT_EQ(run({"--password", "4321", "read-config", dir.file("a.ncf")}), kDone) << err.str();
  ASSERT_TRUE(std::filesystem::exists(dir.file("a.ncf")));
  EXPECT_EQ(b.port.sentFramesWithCode(84).size(), 1u);
  EXPECT_EQ(readAll(dir.file("a.ncf")).find("4321"), 4u) << "the file's password field holds the password used";

  CtlRig show;
  EXPECT_EQ(show.run({"show-config", dir.file("a.ncf")}), kDone) << show.err.str();
  EXPECT_NE(show.out.str().find("Edit_Tel1: 600100200\n"), std::string::npos);
  EXPECT_EQ(show.out.str().find("4321"), std::string::npos) << "the password is never printed";
  EXPECT_TRUE(show.b.port.sent().empty());

  CtlRig json;
  EXPECT_EQ(json.run({"--json", "show-config", dir.file("a.ncf")}), kDone);
  EXPECT_NE(json.out.str().find("\"Edit_Tel1\":\"600100200\""), std::string::npos);
}

TEST_F(Kx5CtlTest, WriteConfigSendsTheFileToTheDeviceWithTheFilesPassword) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  b.device.password = "4321";
  ASSERT_EQ(run({"--password", "4321", "read-config", dir.file("a.ncf")}), kDone) << err.str();

  CtlRig target;
  target.b.device.password = "4321";
  ASSERT_EQ(target.run({"write-config", dir.file("a.ncf")}), kDone) << target.err.str();
  EXPECT_EQ(target.b.device.parameters[8], toBytes("600100200"));
  EXPECT_EQ(target.b.port.sentFramesWithCode(85).size(), 1u);
}

TEST_F(Kx5CtlTest, DamagedOrMissingFilesAreBadFiles) {
  TempDir dir;
  std::ofstream(dir.file("bad.ncf"), std::ios::binary) << "tcf garbage";
  for (const std::string& file : {dir.file("bad.ncf"), dir.file("missing.ncf")}) {
    for (const char* command : {"write-config", "show-config"}) {
      CtlRig rig;
      EXPECT_EQ(rig.run({command, file}), kBadFile) << command << " " << file;
      EXPECT_TRUE(rig.b.port.sent().empty());
    }
  }
}

// A FIFO without a writer used to block the command for ever.
TEST_F(Kx5CtlTest, FoldersAndFifosAreRefusedAsBadFiles) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder"));
  for (const char* command : {"show-config", "write-config", "firmware"}) {
    for (const std::string& file : {dir.file("fifo"), dir.file("folder")}) {
      SCOPED_TRACE(std::string(command) + " " + file);
      CtlRig rig;
      EXPECT_EQ(rig.run({command, file}), kBadFile);
      EXPECT_NE(rig.err.str().find("Nie można otworzyć pliku " + file + ": to nie jest zwykły plik"),
                std::string::npos)
          << rig.err.str();
      EXPECT_TRUE(rig.b.port.sent().empty());
    }
  }
}

TEST_F(Kx5CtlTest, LogDownloadsTheWholeLogAndSavesTextAndPdf) {
  TempDir dir;
  for (int i = 0; i < 20; ++i) b.device.logRecords.push_back(Bytes{0x18, 0x91, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00});
  ASSERT_EQ(run({"log", "--out", dir.file("log.txt"), "--pdf", dir.file("log.pdf")}), kDone) << err.str();
  const std::string text = readAll(dir.file("log.txt"));
  EXPECT_NE(text.find("Koniec historii"), std::string::npos);
  EXPECT_NE(text.find("Bateria roz\xB3\x61\x64owana"), std::string::npos) << "Windows-1250 text";
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 20);
  EXPECT_EQ(readAll(dir.file("log.pdf")).rfind("%PDF", 0), 0u);
  EXPECT_FALSE(b.port.isOpen());
}

TEST_F(Kx5CtlTest, LogGivesUpWhenTheDeviceFallsSilentAfterTheHeader) {
  for (int i = 0; i < 10; ++i) b.device.logRecords.push_back(Bytes(8, 0));
  b.device.logRecordGap = std::chrono::minutes(5);  // the header, then nothing for a long while
  EXPECT_EQ(run({"log", "--idle-timeout", "3"}), kFailed);
  EXPECT_NE(err.str().find("Brak odpowiedzi z KX-5"), std::string::npos);
}

TEST_F(Kx5CtlTest, ServiceCommandsSendTheirFrames) {
  const struct {
    std::vector<std::string> args;
    std::uint8_t code;
  } cases[] = {
      {{"clear-log", "--yes"}, cmd::kLogErase},
      {{"set-clock"}, cmd::kSetClock},
      {{"restart"}, cmd::kRestart},
      {{"reset-counters"}, cmd::kResetCounters},
      {{"passwd", "2468"}, cmd::kPasswordChange},
  };
  for (const auto& c : cases) {
    CtlRig rig;
    EXPECT_EQ(rig.run(c.args), kDone) << c.args[0] << ": " << rig.err.str();
    EXPECT_EQ(rig.b.port.sentFramesWithCode(c.code).size(), 1u) << c.args[0];
    EXPECT_FALSE(rig.b.port.isOpen()) << c.args[0];
  }
}

TEST_F(Kx5CtlTest, PasswdChangesThePasswordTheNextLoginNeeds) {
  ASSERT_EQ(run({"passwd", "2468"}), kDone) << err.str();
  EXPECT_EQ(b.device.password, "2468");
  CtlRig again;
  again.b.device.password = "2468";
  EXPECT_EQ(again.run({"status"}), kPasswordRefused);
  CtlRig right;
  right.b.device.password = "2468";
  EXPECT_EQ(right.run({"--password", "2468", "status"}), kDone);
}

TEST_F(Kx5CtlTest, FirmwareGoesToTheBootloaderWithoutLogin) {
  TempDir dir;
  Bytes file = toBytes("nfr");
  for (int i = 0; i < 300; ++i) file.push_back(static_cast<std::uint8_t>(i));
  file.push_back(XorCheck(file));
  std::ofstream(dir.file("fw.nfr"), std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                              static_cast<std::streamsize>(file.size()));
  ASSERT_EQ(run({"firmware", dir.file("fw.nfr")}), kDone) << err.str();
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kLogin).empty());
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kFirmwareBlock).size(), 3u);
  EXPECT_EQ(Bytes(b.device.firmware.begin(), b.device.firmware.begin() + 300),
            Bytes(file.begin() + 3, file.end() - 1));

  CtlRig bad;
  std::ofstream(dir.file("bad.nfr"), std::ios::binary) << "xyz123";
  EXPECT_EQ(bad.run({"firmware", dir.file("bad.nfr")}), kBadFile);
  EXPECT_TRUE(bad.b.port.sentFramesWithCode(cmd::kFirmwareBlock).empty());
}

}  // namespace
}  // namespace kx5::cli
