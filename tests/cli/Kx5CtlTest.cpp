/*
 * Runs the terminal commands inside the test process, against a simulated device on a virtual
 * clock, and judges them by exit code, the two output streams, the frames sent and the files left
 * on disk. A CtlRig stands for one device and one terminal: run() parses the arguments as a
 * command line would be and hands them to RunCommand with the rig's context. Tests that need a
 * fresh device or empty output build another rig, and pass configurations from one to the next as
 * files in a scratch folder. Faults and stored values must be set before run(), because the whole
 * command is over when it returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "cli/Kx5Ctl.h"
#include "config/ConfigFields.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "pdf/PdfTestTools.h"
#include "services/Backups.h"
#include "services/ConfigImage.h"
#include "support/MainBench.h"
#include "support/Scratch.h"

namespace kx5::cli {
namespace {

using namespace std::chrono_literals;

// The order of the members matters: `host` is built from `err`, and `context` from the bench, the
// host and both streams. Members are initialised in the order of declaration, so these must stay
// above the ones that use them.
struct CtlRig {
  test::MainBench b;
  std::ostringstream out, err;
  // The clock gives the same empty date at each call, so nothing a command writes depends on the
  // day the tests run.
  CliHost host{err, [] { return LocalDateTime{}; }};
  CliContext context{{b.loop, b.port, host, b.settings, b.ports}, host, out, err};
  CtlRig() { host.dataFolderPath = b.host.data; }  // the bench's own, removed with it

  // Goes through the real argument parser, so a test also covers the spelling and placing of
  // options. The result is the exit code the program would end with; text piles up in `out` and
  // `err` over several runs of one rig.
  int run(std::vector<std::string> args) {
    std::string error;
    auto o = ParseArguments(args, std::nullopt, error);
    EXPECT_TRUE(o) << error;
    return RunCommand(*o, context);
  }
};

// The fixture is itself a rig, so a test can use run(), out, err and b directly and needs further
// rigs only for a second device or a second run of the program.
struct Kx5CtlTest : ::testing::Test, CtlRig {};

TEST_F(Kx5CtlTest, StatusAsJsonCarriesEveryField) {
  // With the live status off, the device sends the record set below as it is, so the printed
  // values can be compared exactly.
  b.device.liveStatus = false;
  b.device.status = {0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E};
  EXPECT_EQ(run({"--json", "status"}), kDone);
  // The whole output is compared, so a renamed key, another order or a missing line break fails
  // here. Scripts that read the JSON depend on all three.
  EXPECT_EQ(out.str(),
            "{\"inputs\":[true,false,false,false,false],\"outputs\":[true,false,false,true],\"f\":true,"
            "\"events_waiting\":5,\"modem\":\"Połączony z siecią GSM\",\"signal\":20,\"sms_used\":3,"
            "\"voice_used\":4,\"supply\":\"+12,2V\",\"battery\":\"+4,9V\",\"temperature\":\"+23,2\","
            "\"temperature_state\":2,\"supply_good\":true,\"battery_good\":true}\n");
  EXPECT_FALSE(b.port.isOpen());
  // A command ends its own session: one logout, answered at the first attempt, and then the port
  // is closed.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogout).size(), 1u);
}

TEST_F(Kx5CtlTest, StatusForPeopleAndAShortRecordThatPrintsNothing) {
  b.device.liveStatus = false;
  b.device.status = {0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E};
  EXPECT_EQ(run({"status"}), kDone);
  EXPECT_EQ(out.str(),
            "Wejścia: In1=1 In2=0 In3=0 In4=0 In5=0\nWyjścia: Out1=1 Out2=0 Out3=0 Out4=1\nF: 1\nZd: 5\n"
            "Modem GSM: Połączony z siecią GSM\nSyg. GSM: 20/20\nSMS: 3\nVoice: 4\n"
            "Zasilacz 5V: +12,2V (OK)\nBateria: +4,9V (OK)\nTemp.: +23,2\n");
  // Seven bytes: what the device did not send is not printed as its state, in either form.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"status"}, {"--json", "status"}}) {
    CtlRig fresh;
    fresh.b.device.liveStatus = false;
    // The same record cut after seven of its thirteen bytes. The fields that did arrive are not
    // printed either, so whoever reads standard output gets a whole status or nothing, and the
    // explanation goes to standard error.
    fresh.b.device.status = {0x21, 0xC5, 18, 31, 3, 4, 0x8C};
    EXPECT_EQ(fresh.run(args), kFailed) << args[0];
    EXPECT_EQ(fresh.out.str(), "") << args[0];
    EXPECT_NE(fresh.err.str().find("Stan KX-5 niepełny: odebrano 7 z 13 bajtów"), std::string::npos)
        << fresh.err.str();
    EXPECT_EQ(fresh.b.port.sentFramesWithCode(cmd::kLogout).size(), 1u) << args[0];
  }
}

// A refused password and a port that cannot be used have exit codes of their own, while a device
// that does not answer is a plain failure. In all the cases standard output stays empty, standard
// error says something and the port is left closed.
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
         // Removing the name makes the opening fail, and this gives the reason for it. A lack of
         // permission ends in the same exit code as a port that is not there.
         m.port.openFault = PortFault::NoPermission;
       },
       kPortError},
      {"no port at all", [](test::MainBench& m) { m.ports.list = std::vector<PortInfo>{}; }, kPortError},
  };
  for (auto& c : cases) {
    CtlRig fresh;
    // The fault is put in place before the command runs, on a rig of its own, because these faults
    // would also spoil the cases that follow.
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
  // Standard output and standard error are both searched, since messages about the login would go
  // to the second one.
  EXPECT_EQ(out.str().find("4321"), std::string::npos);
  EXPECT_EQ(err.str().find("4321"), std::string::npos);
}

TEST_F(Kx5CtlTest, PortsListsNamesAndDevices) {
  // These ports have only a name and a device, without description or serial number, so the second
  // column is the bare device text. The columns are separated by a tab.
  b.ports.list = std::vector<PortInfo>{{"/dev/ttyUSB0", "FT232R"}, {"/dev/ttyS0", "ttyS0"}};
  EXPECT_EQ(run({"ports"}), kDone);
  EXPECT_EQ(out.str(), "/dev/ttyUSB0\tFT232R\n/dev/ttyS0\tttyS0\n");
}

TEST_F(Kx5CtlTest, PortsNameUsbAdaptersByWhatTheyAre) {
  b.ports.list = std::vector<PortInfo>{{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3XYZ"}};
  EXPECT_EQ(run({"ports"}), kDone);
  EXPECT_EQ(out.str(), "ttyUSB0\tFT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB0)\n");
  // The stream keeps what earlier runs printed, so it is emptied before the second command on the
  // same rig.
  out.str("");
  EXPECT_EQ(run({"--json", "ports"}), kDone);
  // Here the parts stay separate, while the plain form joins them into one text for people:
  // description, manufacturer, serial number and the device in brackets.
  EXPECT_EQ(out.str(),
            "[{\"name\":\"ttyUSB0\",\"device\":\"/dev/ttyUSB0\",\"description\":\"FT232R USB UART\","
            "\"manufacturer\":\"FTDI\",\"serialNumber\":\"A10K3XYZ\"}]\n");
}

// A temporary folder for the files a command reads and writes.
using TempDir = test::ScratchFolder;

// A firmware file of `count` bytes of code, with its tag and check byte; returns its bytes.
Bytes WriteFirmwareFile(const std::string& path, int count) {
  // The file is the three-letter tag, the code bytes and one check byte. The code counts upwards
  // and wraps at 256, so for a count of 300 it runs from 0 to 255 and then from 0 to 43, and the
  // file has 304 bytes. A block sent twice or out of place would then show up in the device's
  // memory.
  Bytes file = toBytes("nfr");
  for (int i = 0; i < count; ++i) file.push_back(static_cast<std::uint8_t>(i));
  // The check byte covers the tag as well as the code. It is computed from the file as it stands
  // before the byte is appended, so it does not include itself.
  file.push_back(XorCheck(file));
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before a command opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return file;
}

// Reads in binary mode, so that line ends and Windows-1250 bytes arrive unchanged. A file that
// cannot be opened gives an empty string and no error, which is why some tests check separately
// that the file exists.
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
  // Checks the position as well as the presence: the first match must be at offset 4, where the
  // password field has its text. show-config reads this very file below and must leave the
  // password out.
  EXPECT_EQ(readAll(dir.file("a.ncf")).find("4321"), 4u)
      << "the file's password field holds the password used";

  CtlRig show;
  EXPECT_EQ(show.run({"show-config", dir.file("a.ncf")}), kDone) << show.err.str();
  EXPECT_NE(show.out.str().find("Telefon 1: 600100200\n"), std::string::npos);
  EXPECT_EQ(show.out.str().find("4321"), std::string::npos) << "the password is never printed";
  // Showing a file is work without the device, so not a single byte may go out on the port.
  EXPECT_TRUE(show.b.port.sent().empty());

  CtlRig json;
  EXPECT_EQ(json.run({"--json", "show-config", dir.file("a.ncf")}), kDone);
  EXPECT_NE(json.out.str().find("\"Phone1\":\"600100200\""), std::string::npos);
}

TEST_F(Kx5CtlTest, WriteConfigSendsTheFileToTheDeviceWithTheFilesPassword) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  b.device.password = "4321";
  ASSERT_EQ(run({"--password", "4321", "read-config", dir.file("a.ncf")}), kDone) << err.str();

  CtlRig target;
  target.b.device.password = "4321";
  // No --password is given, and the target device accepts 4321 only. The login can succeed only
  // with the password stored in the file.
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
      // The file is checked before anything is sent, so a damaged or missing one does not even
      // cause a login.
      EXPECT_TRUE(rig.b.port.sent().empty());
    }
  }
}

// A FIFO without a writer used to block the command for ever.
TEST_F(Kx5CtlTest, FoldersAndFifosAreRefusedAsBadFiles) {
  TempDir dir;
  // Opening a FIFO for reading waits until somebody opens it for writing, and nobody does here. A
  // command that opened it would hang the test, so the kind of file has to be found out before
  // opening.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder"));
  // Three commands with two files each make six runs. All must refuse in the same way, because
  // each of them takes its file name from the user.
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
  for (int i = 0; i < 20; ++i)
    b.device.logRecords.push_back(Bytes{0x18, 0x91, 0x01, 0x01, 0x02, 0x03, 0x00, 0x00});
  ASSERT_EQ(run({"log", "--out", dir.file("log.txt"), "--pdf", dir.file("log.pdf")}), kDone) << err.str();
  const std::string text = readAll(dir.file("log.txt"));
  EXPECT_NE(text.find("Koniec historii"), std::string::npos);
  // The text file is in Windows-1250, where ł is the byte B3. The letters a and d after it are
  // written as hex too, because they are hex digits themselves and would otherwise be read as part
  // of the escape.
  EXPECT_NE(text.find("Bateria roz\xB3\x61\x64owana"), std::string::npos) << "Windows-1250 text";
  // Twenty records alone would give about twenty lines; more than that are expected because the
  // closing line, "Koniec historii", is in the file as well.
  EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 20);
  EXPECT_EQ(readAll(dir.file("log.pdf")).rfind("%PDF", 0), 0u);
  EXPECT_FALSE(b.port.isOpen());
}

TEST_F(Kx5CtlTest, LogGivesUpWhenTheDeviceFallsSilentAfterTheHeader) {
  for (int i = 0; i < 10; ++i) b.device.logRecords.push_back(Bytes(8, 0));
  // The gap of five minutes is far longer than the idle limit of three seconds given below, so the
  // limit must end the command. The waiting is on the virtual clock and costs no real time.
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
    // Exactly one frame: the command was sent, and it was answered without a repeat. Sending twice
    // would matter most for commands that erase or restart.
    EXPECT_EQ(rig.b.port.sentFramesWithCode(c.code).size(), 1u) << c.args[0];
    EXPECT_FALSE(rig.b.port.isOpen()) << c.args[0];
  }
}

TEST_F(Kx5CtlTest, PasswdChangesThePasswordTheNextLoginNeeds) {
  ASSERT_EQ(run({"passwd", "2468"}), kDone) << err.str();
  EXPECT_EQ(b.device.password, "2468");
  // Each rig has a device of its own, so the new password has to be set in it by hand. The first
  // login uses the default password and is refused; the second gives the new one and gets in.
  CtlRig again;
  again.b.device.password = "2468";
  EXPECT_EQ(again.run({"status"}), kPasswordRefused);
  CtlRig right;
  right.b.device.password = "2468";
  EXPECT_EQ(right.run({"--password", "2468", "status"}), kDone);
}

TEST_F(Kx5CtlTest, FirmwareGoesToTheBootloaderWithoutLogin) {
  TempDir dir;
  const Bytes file = WriteFirmwareFile(dir.file("fw.nfr"), 300);
  ASSERT_EQ(run({"firmware", dir.file("fw.nfr")}), kDone) << err.str();
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kLogin).empty());
  // The 300 bytes of code go out as three blocks. No login comes before them, as the line above
  // checks.
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kFirmwareBlock).size(), 3u);
  // The device must hold the code alone, so the three tag bytes at the front and the check byte at
  // the end are cut off before comparing. Only the first 300 bytes of its memory are looked at.
  EXPECT_EQ(Bytes(b.device.firmware.begin(), b.device.firmware.begin() + 300),
            Bytes(file.begin() + 3, file.end() - 1));

  CtlRig bad;
  std::ofstream(dir.file("bad.nfr"), std::ios::binary) << "xyz123";
  // The tag is wrong, so the file is refused before a block is sent; a device must not be left
  // with part of something that is not firmware.
  EXPECT_EQ(bad.run({"firmware", dir.file("bad.nfr")}), kBadFile);
  EXPECT_TRUE(bad.b.port.sentFramesWithCode(cmd::kFirmwareBlock).empty());
}

// A log record of the given type at 2024-01-02 03:04:05, reading +21,5.
Bytes LogRecord(int type) { return {0x18, static_cast<std::uint8_t>(type << 4 | 1), 2, 3, 4, 5, 0x25, 0x01}; }

TEST_F(Kx5CtlTest, AnExchangeLeftUnansweredFailsTheCommandButKeepsWhatItDid) {
  // The device answers everything but the logout.
  const struct {
    std::vector<std::string> args;
    const char* file;  // written before the logout, and kept
  } cases[] = {
      {{"status"}, nullptr},
      {{"read-config", "a.ncf"}, "a.ncf"},
      {{"log", "--out", "log.txt"}, "log.txt"},
      {{"set-clock"}, nullptr},
      {{"reset-counters"}, nullptr},
      {{"clear-log", "--yes"}, nullptr},
      {{"passwd", "9137"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    TempDir dir;
    std::vector<std::string> args = c.args;
    // The table holds bare file names because the scratch folder exists only inside the loop. The
    // matching argument is replaced by its full path here; the others stay as they are.
    if (c.file) std::replace(args.begin(), args.end(), std::string(c.file), dir.file(c.file));
    CtlRig rig;
    // A logout is sent three times before it is given up, so ignoring three leaves it unanswered
    // for good. The work before it has succeeded by then, and yet the command must report a
    // failure.
    rig.b.device.faults.ignoreFirst[cmd::kLogout] = 3;
    EXPECT_EQ(rig.run(args), kFailed);
    EXPECT_NE(rig.err.str().find("Brak odpowiedzi z KX-5"), std::string::npos) << rig.err.str();
    EXPECT_EQ(rig.b.port.sentFramesWithCode(cmd::kLogout).size(), 3u);
    if (c.file) {
      // The file was written before the logout, and the late failure must not remove it.
      EXPECT_TRUE(std::filesystem::exists(dir.file(c.file)));
    }
  }
  // The loop checks exit code and error text only. This extra run shows that the status reached
  // standard output although the command failed afterwards.
  CtlRig status;
  status.b.device.faults.ignoreFirst[cmd::kLogout] = 3;
  status.run({"status"});
  EXPECT_NE(status.out.str().find("Modem GSM"), std::string::npos)
      << "the status was printed before the logout";
}

// The first two faults leave a request unanswered; the other three store a value that cannot be
// used, by its length or its content. Either way the message has to name the parameter, and the
// read must not touch the file that was there before.
TEST_F(Kx5CtlTest, ATransferNamesTheParameterItLacksAndAReadKeepsTheOldFile) {
  const struct {
    std::uint8_t code;
    std::function<void(sim::Kx5Device&)> fault;
    const char* named;
  } cases[] = {
      // The window is silent about parameter 80 by design; the terminal is not.
      {80, [](sim::Kx5Device& d) { d.faults.ignoreFirst[80] = 3; }, "odczyt parametru 80 (StatusQueryText)"},
      {20, [](sim::Kx5Device& d) { d.faults.ignoreFirst[20] = 3; }, "odczyt parametru 20 (In3OffText)"},
      {48, [](sim::Kx5Device& d) { d.parameters[48] = Bytes(15, 0xFF); }, "parametru 48 (NotifyMatrix)"},
      {50, [](sim::Kx5Device& d) { d.parameters[50] = Bytes(12, 0); }, "parametru 50 (OptionsRecord)"},
      {70,
       [](sim::Kx5Device& d) {
         d.parameters[70] = Bytes{0x8C, 0x96, 2};
       },
       "parametru 70 (TempSettings)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    TempDir dir;
    // An earlier file stands under the target name. A command that opened its output before the
    // read was complete would empty it, and the comparison below would find that out.
    std::ofstream(dir.file("kept.ncf"), std::ios::binary) << "earlier file";
    CtlRig rig;
    c.fault(rig.b.device);
    EXPECT_EQ(rig.run({"read-config", dir.file("kept.ncf")}), kFailed);
    EXPECT_NE(rig.err.str().find(c.named), std::string::npos) << rig.err.str();
    EXPECT_EQ(readAll(dir.file("kept.ncf")), "earlier file");
    EXPECT_FALSE(rig.b.port.isOpen());
  }
  // A write names the parameter by the code it writes.
  TempDir dir;
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();
  CtlRig write;
  // Writing uses the code one above the reading code, so StatusQueryText is read with 80 and
  // written with 81. The message must give the code that was really sent.
  write.b.device.faults.ignoreFirst[81] = 3;
  EXPECT_EQ(write.run({"write-config", dir.file("a.ncf")}), kFailed);
  EXPECT_NE(write.err.str().find("zapis parametru 81 (StatusQueryText)"), std::string::npos)
      << write.err.str();
}

TEST_F(Kx5CtlTest, AClosedPortIsNotClosedAgainWithAnotherPause) {
  TempDir dir;
  WriteFirmwareFile(dir.file("fw.nfr"), 200);
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::function<void(test::MainBench&)> arrange;
    // The frame from which the closing time is measured: the last thing each command sends before
    // it disconnects.
    std::uint8_t lastFrame;
    int code;
  } cases[] = {
      // The end command, the disconnect's second and the second before the window closes.
      {"firmware", {"firmware", dir.file("fw.nfr")}, [](test::MainBench&) {}, cmd::kFirmwareEnd, kDone},
      // The last login frame's second of waiting, then the disconnect's second.
      {"silent device",
       {"status"},
       [](test::MainBench& m) { m.device.faults.silent = true; },
       cmd::kLogin,
       kFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CtlRig rig;
    c.arrange(rig.b);
    ASSERT_EQ(rig.run(c.args), c.code) << rig.err.str();
    ASSERT_FALSE(rig.b.sendTimes(c.lastFrame).empty());
    // Two waits of one second each are due after the last frame, as the cases explain, with 100 ms
    // to spare. Closing the port a second time would add another second and exceed the limit.
    EXPECT_LT(rig.b.loop.now().count() - rig.b.sendTimes(c.lastFrame).back(), 2100);
    EXPECT_FALSE(rig.b.port.isOpen());
  }
}

// --wait-port: a port that opens late is waited for; one that never opens is a port error.
TEST_F(Kx5CtlTest, WaitPortWaitsForThePortAndFailsAsAPortErrorWhenItNeverOpens) {
  const struct {
    const char* what;
    // Three meanings in one field: zero leaves the port in place, a time plugs it in that much
    // later, and no value means that it does not appear at all.
    std::optional<Millis> opensAfter;  // none: never
    std::vector<std::string> args;
    int code;
    long long loginNotBefore;  // ms
    const char* said;          // on standard error; null: no word of waiting
  } cases[] = {
      {"there already", 0ms, {"--port", "COM1", "--wait-port", "10", "status"}, kDone, 0, nullptr},
      {"plugged in after 3 s",
       3s,
       {"--port", "COM1", "--wait-port", "10", "status"},
       kDone,
       3000,
       "Czekam na port COM1 (najwyżej 10 s)"},
      {"never",
       std::nullopt,
       {"--port", "COM1", "--wait-port", "5", "status"},
       kPortError,
       0,
       "Port COM niedostępny"},
      {"firmware, plugged in after 2 s",
       2s,
       {"--port", "COM1", "--wait-port", "10", "firmware", "fw.nfr"},
       kBadFile,
       0,
       "Czekam na port COM1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CtlRig rig;
    // An empty optional also differs from 0ms, so the port is removed both when it comes late and
    // when it never comes. Only a case with a time then posts the event that brings it back.
    if (c.opensAfter != 0ms) {
      rig.b.port.names.clear();
      if (c.opensAfter) rig.b.loop.post(*c.opensAfter, [&rig] { rig.b.port.names.insert("COM1"); });
    }
    EXPECT_EQ(rig.run(c.args), c.code) << rig.err.str();
    const auto logins = rig.b.sendTimes(cmd::kLogin);
    if (c.code == kDone) {
      ASSERT_FALSE(logins.empty());
      // With the port plugged in after 3 s, the first login frame cannot be earlier than 3000 ms.
      // For a port that is there from the start the limit is 0.
      EXPECT_GE(logins.front(), c.loginNotBefore);
    } else if (c.code == kPortError) {
      EXPECT_TRUE(logins.empty());
      // The whole time given by --wait-port must have passed before the command gives up, and no
      // login may have been tried.
      EXPECT_GE(rig.b.loop.now(), 5s);
    } else {
      EXPECT_GE(rig.b.loop.now(), *c.opensAfter) << "the file is read only once the port is there";
    }
    if (c.said) {
      EXPECT_NE(rig.err.str().find(c.said), std::string::npos) << rig.err.str();
    } else {
      // If the port opens at once, the user is not told about waiting.
      EXPECT_EQ(rig.err.str().find("Czekam"), std::string::npos) << rig.err.str();
    }
    EXPECT_FALSE(rig.b.port.isOpen());
  }
}

TEST_F(Kx5CtlTest, OwnMessagesGoToTheTerminalInItsEncodingAsTheWindowsDo) {
  TempDir dir;
  // Puts marks around each message that is converted for the terminal. A message printed without
  // the conversion would lack them, so the loop below finds it by its first and last character.
  host.toTerminal = [](const std::string& text) { return "<" + text + ">"; };
  b.device.parameters[48] = Bytes(15, 0);
  EXPECT_EQ(run({"read-config", dir.file("a.ncf")}), kFailed);
  std::istringstream lines(err.str());
  int count = 0;
  // The length is tested before the two ends, because front() and back() must not be called on an
  // empty line.
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(line.size() > 1 && line.front() == '<' && line.back() == '>') << line;
  EXPECT_GE(count, 2) << "the lacking parameter and the file not written";
}

TEST_F(Kx5CtlTest, ConfigurationTransferWaitsOnlyForWhatTheDeviceNeeds) {
  TempDir dir;
  // The order of the two commands matters: read-config creates the file that write-config sends in
  // the second pass.
  for (const char* command : {"read-config", "write-config"}) {
    SCOPED_TRACE(command);
    CtlRig rig;
    ASSERT_EQ(rig.run({command, dir.file("a.ncf")}), kDone) << rig.err.str();
    // The comparison goes through std::string because two char pointers would be compared by
    // address. A read starts with code 4 and a write with code 5.
    const std::uint8_t first = command == std::string("read-config") ? 4 : 5;
    ASSERT_EQ(rig.b.sendTimes(first).size(), 1u);
    // The login's reply, the half-second pause and the 10 ms gap; no status poll before it.
    EXPECT_LT(rig.b.sendTimes(first)[0] - rig.b.sendTimes(cmd::kLogin)[0], 600);
    EXPECT_TRUE(rig.b.port.sentFramesWithCode(cmd::kStatus).empty());
    // The logout's exchange and the one-second pause of its disconnect end the program.
    ASSERT_EQ(rig.b.sendTimes(cmd::kLogout).size(), 1u);
    // One answered logout and one pause of a second make a little over 1000 ms. A repeated logout
    // or a second pause would not fit into 1100.
    EXPECT_LT(rig.b.loop.now().count() - rig.b.sendTimes(cmd::kLogout)[0], 1100);
  }
}

TEST_F(Kx5CtlTest, ALogShorterThanItsHeaderIsSavedAndFails) {
  TempDir dir;
  // The header announces five records; three arrive before the end reply.
  b.device.Register(cmd::kLogRequest, [&](const Bytes&) {
    b.device.Reply(cmd::kLogRequest, Bytes{5 * 8, 0});
    for (int i = 1; i <= 3; ++i)
      b.loop.post(Millis(30 * i), [&] { b.device.Reply(cmd::kLogRecord, LogRecord(7)); });
    b.loop.post(150ms, [&] { b.device.Reply(cmd::kLogEnd, {}); });
  });
  EXPECT_EQ(run({"log", "--out", dir.file("log.txt")}), kFailed);
  EXPECT_NE(err.str().find("odebrano 3 z 5"), std::string::npos) << err.str();
  // What did arrive is saved with its closing line, although the command fails. The message with 3
  // of 5 tells the user that the file is short.
  const std::string text = readAll(dir.file("log.txt"));
  EXPECT_NE(text.find("Koniec historii"), std::string::npos);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogout).size(), 1u);
}

TEST_F(Kx5CtlTest, LogFilesGetExactlyTheNamesGivenAndThePdfReadsInPolish) {
  TempDir dir;
  for (int type : {5, 6, 8, 9, 10}) b.device.logRecords.push_back(LogRecord(type));
  ASSERT_EQ(run({"log", "--out", dir.file("mylog"), "--pdf", dir.file("mypdf")}), kDone) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir.file("mylog")));
  EXPECT_TRUE(std::filesystem::exists(dir.file("mypdf")));
  // The names are used as typed. A second file with an added extension would mean that the
  // window's habit of completing names had reached the terminal.
  EXPECT_FALSE(std::filesystem::exists(dir.file("mylog.txt")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("mypdf.pdf")));
  // The text is taken back out of the PDF, so the Polish letters must be readable there, and not
  // merely drawn.
  const std::string text = pdf::test::PdfToText(dir.file("mypdf"));
  for (const char* word : {"zdarzeń w pamięci", "Start urządzenia", "Zestawienie łącza GSM", "Powrót 230V",
                           "Bateria rozładowana", "Bateria naładowana"})
    EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
}

TEST_F(Kx5CtlTest, LogCsvWritesTheRowsUnderTheNameGivenAndAFailedWriteFailsTheCommand) {
  TempDir dir;
  // Four records but three rows: type 3 leaves no line in the table. Type 9 has a row with an
  // empty last column, although its record carries the same temperature bytes as the others.
  for (int type : {4, 3, 11, 9}) b.device.logRecords.push_back(LogRecord(type));
  ASSERT_EQ(run({"log", "--csv", dir.file("tabela")}), kDone) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir.file("tabela.csv")));
  // The exact bytes are compared: the UTF-8 mark at the start, semicolons between columns, a
  // decimal comma in the temperature and CR LF at the line ends.
  EXPECT_EQ(readAll(dir.file("tabela")),
            "\xEF\xBB\xBFtime;event;text;temperature\r\n"
            "2024-01-02 03:04:05;4;2024-01-02  03:04:05       Zapis cykliczny temperatury   +21,5;21,5\r\n"
            "2024-01-02 03:04:05;11;2024-01-02  03:04:05  Alarm!, Wysoka temperatura  +21,5;21,5\r\n"
            "2024-01-02 03:04:05;9;2024-01-02  03:04:05  Bateria rozładowana;\r\n");
  EXPECT_TRUE(out.str().empty()) << "the lines go to the file, not to the terminal";

  CtlRig missing;
  missing.b.device.logRecords = {LogRecord(7)};
  // The folder "brak" does not exist, so the table cannot be written. By then the session is open,
  // and it still has to be closed with a logout.
  EXPECT_EQ(missing.run({"log", "--csv", dir.file("brak/log.csv")}), kFailed);
  EXPECT_NE(missing.err.str().find("Błąd zapisu"), std::string::npos) << missing.err.str();
  EXPECT_EQ(missing.b.port.sentFramesWithCode(cmd::kLogout).size(), 1u) << "still logged out";
}

// The keys of a JSON object's top level, in order.
std::vector<std::string> JsonKeys(const std::string& json) {
  std::vector<std::string> keys;
  // Walks from one quoted string to the next and keeps those directly followed by a colon. In
  // {"a":"b"} the string a is kept, while b is followed by a brace and is dropped. It relies on
  // output without a space before the colon.
  for (std::size_t at = 0; at < json.size(); ++at) {
    if (json[at] != '"') continue;
    std::string token;
    // After a backslash the next character is taken as it is, so an escaped quote inside a value
    // does not end the string too early.
    for (++at; at < json.size() && json[at] != '"'; ++at) token += json[at] == '\\' ? json[++at] : json[at];
    if (at + 1 < json.size() && json[at + 1] == ':') keys.push_back(token);
  }
  return keys;
}

TEST_F(Kx5CtlTest, ShowConfigNamesEveryFieldOnceInTextAndJson) {
  TempDir dir;
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();
  CtlRig text, json;
  ASSERT_EQ(text.run({"show-config", dir.file("a.ncf")}), kDone);
  ASSERT_EQ(json.run({"--json", "show-config", dir.file("a.ncf")}), kDone);
  std::vector<std::string> labels, keys, shown;
  for (const FieldMeta& field : ConfigFields()) {
    labels.emplace_back(field.label);
    keys.emplace_back(field.key);
  }
  std::istringstream lines(text.out.str());
  for (std::string line; std::getline(lines, line);) {
    // Group headers start with a bracket and groups are set apart by empty lines; what remains
    // should be one line for each field.
    if (!line.empty() && line.front() != '[') shown.push_back(line);  // not a group header or gap
  }
  // The numbers must agree before the loop compares the lines by index. A field that is missing or
  // printed twice stops the test here.
  ASSERT_EQ(shown.size(), labels.size()) << "every field once, in the table's order";
  for (std::size_t i = 0; i < shown.size(); ++i)
    EXPECT_TRUE(shown[i].starts_with(labels[i] + ": ")) << shown[i] << " | " << labels[i];
  EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size())
      << "a label shown twice would leave the text ambiguous";
  // The vectors are compared whole, so the JSON has to follow the order of the field table. The
  // set on the next line drops repeats, and an equal size then proves that no key occurs twice.
  EXPECT_EQ(JsonKeys(json.out.str()), keys);
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
}

TEST_F(Kx5CtlTest, EachCommandsHelpSaysWhetherItLogsOut) {
  for (const char* command : {"status", "set-clock", "reset-counters", "restart"}) {
    CtlRig rig;
    ASSERT_EQ(rig.run({command}), kDone) << command;
    // Whether a command logs out is observed on the port and then held against its help text.
    // Changing the behaviour without the help, or the help without the behaviour, fails in both
    // directions.
    const bool logsOut = !rig.b.port.sentFramesWithCode(cmd::kLogout).empty();
    const std::string help = CommandHelp(command);
    EXPECT_EQ(help.find("log out") != std::string::npos, logsOut) << command << ": " << help;
  }
}

}  // namespace
}  // namespace kx5::cli

namespace kx5::cli {
namespace {

TEST_F(Kx5CtlTest, WriteConfigVerifiesAndNamesAFieldTheDeviceStoredWrongly) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();

  CtlRig clean;
  EXPECT_EQ(clean.run({"write-config", dir.file("a.ncf")}), kDone) << clean.err.str();
  EXPECT_EQ(clean.b.port.sentFramesWithCode(84).size(), 1u);  // read back

  CtlRig faulty;
  faulty.b.device.faults.corruptOnWrite = 8;
  EXPECT_EQ(faulty.run({"write-config", dir.file("a.ncf")}), kFailed);
  // The value from the file stands first and the one the device holds second. The spoiled text
  // differs in its first character only: 600100200 became X00100200.
  EXPECT_NE(faulty.err.str().find("Telefon 1: 600100200 | X00100200"), std::string::npos) << faulty.err.str();
  EXPECT_EQ(faulty.b.port.sentFramesWithCode(cmd::kLogout).size(), 1u);

  CtlRig unverified;
  unverified.b.device.faults.corruptOnWrite = 8;
  // The same fault as above, but without the read-back nobody notices it, so the command reports
  // success. The missing request for parameter 84 shows that the verify was really left out.
  EXPECT_EQ(unverified.run({"write-config", "--no-verify", dir.file("a.ncf")}), kDone)
      << unverified.err.str();
  EXPECT_TRUE(unverified.b.port.sentFramesWithCode(84).empty());
}

TEST_F(Kx5CtlTest, DiffComparesAFileWithTheDeviceOrWithAnotherFile) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();
  EXPECT_EQ(ListBackups(b.host.data + "/backups").size(), 1u);  // the read is kept
  {
    CtlRig other;
    other.b.device.parameters[8] = toBytes("600999999");
    // Byte 140 is shown as +12, against +8 in the first file. The comparison below lists only MAX
    // for this parameter, so the other three bytes stand for what a fresh device holds already.
    other.b.device.parameters[70] = {130, 140, 0, 60};
    ASSERT_EQ(other.run({"read-config", dir.file("b.ncf")}), kDone) << other.err.str();
  }
  struct Case {
    std::vector<std::string> args;
    // Prepares the device for the cases that compare with it. It is left empty where two files are
    // compared, and so it is tested before it is called.
    std::function<void(test::MainBench&)> device;
    int code;
    std::string printed;
  } cases[] = {
      {{"diff", "a.ncf", "a.ncf"}, {}, kDone, ""},
      {{"diff", "a.ncf", "b.ncf"}, {}, kDiffers, "Telefon 1: 600100200 | 600999999\nMAX: +8 | +12\n"},
      {{"--json", "diff", "a.ncf", "b.ncf"},
       {},
       kDiffers,
       "{\"equal\":false,\"differences\":[{\"field\":\"Phone1\",\"first\":\"600100200\",\"second\":"
       "\"600999999\"},"
       "{\"field\":\"TempSettings.TempMax\",\"first\":\"+8\",\"second\":\"+12\"}]}\n"},
      {{"--json", "diff", "a.ncf"},
       [](test::MainBench& m) { m.device.parameters[8] = toBytes("600100200"); },
       kDone,
       "{\"equal\":true,\"differences\":[]}\n"},
      {{"diff", "a.ncf"},
       [](test::MainBench& m) { m.device.parameters[84] = toBytes("W"); },
       kDiffers,
       "Telefon 1: 600100200 | (pusty)\nOUT1 Wył.: (pusty) | W\n"},
      {{"diff", "a.ncf", "missing.ncf"}, {}, kBadFile, ""},
  };
  for (auto& c : cases) {
    CtlRig rig;
    if (c.device) c.device(rig.b);
    std::vector<std::string> args;
    // Only arguments that end in .ncf are files and get the scratch folder in front; commands and
    // options pass unchanged.
    for (const auto& a : c.args) args.push_back(a.ends_with(".ncf") ? dir.file(a.c_str()) : a);
    EXPECT_EQ(rig.run(args), c.code) << c.args.back() << rig.err.str();
    EXPECT_EQ(rig.out.str(), c.printed) << c.args.back();
    // Two files need no device.
    if (c.args.size() >= 3 && c.args[c.args.size() - 2].ends_with(".ncf")) {
      // The condition looks at the argument before the last: if it is a file too, two files were
      // given. For {"--json", "diff", "a.ncf"} it is "diff", so that case does talk to the device.
      EXPECT_TRUE(rig.b.port.sent().empty());
    }
  }
}

TEST_F(Kx5CtlTest, FirmwareWithBackupSavesTheConfigurationFirstAndStopsWhenItCannot) {
  TempDir dir;
  WriteFirmwareFile(dir.file("fw.nfr"), 300);
  ASSERT_EQ(run({"firmware", "--backup", dir.file("kopia.ncf"), dir.file("fw.nfr")}), kDone) << err.str();
  EXPECT_TRUE(std::filesystem::exists(dir.file("kopia.ncf")));
  // The configuration is kept twice: under the name given with --backup and in the backups folder
  // that whole reads fill.
  EXPECT_EQ(ListBackups(b.host.data + "/backups").size(), 1u);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kFirmwareBlock).size(), 3u);

  CtlRig failing;
  failing.b.device.faults.silentAfter = 40;
  EXPECT_EQ(failing.run({"firmware", "--backup", dir.file("nie.ncf"), dir.file("fw.nfr")}), kFailed);
  EXPECT_FALSE(std::filesystem::exists(dir.file("nie.ncf")));
  // The device was neither restarted nor sent a block, so it still runs its old firmware. The
  // backup has to be complete before the first step that cannot be taken back.
  EXPECT_TRUE(failing.b.port.sentFramesWithCode(cmd::kRestart).empty());
  EXPECT_TRUE(failing.b.port.sentFramesWithCode(cmd::kFirmwareBlock).empty());
  EXPECT_FALSE(failing.b.device.inBootloader);
  EXPECT_NE(failing.err.str().find("Aktualizacja nie rozpoczęta: konfiguracja odczytana niepełna"),
            std::string::npos)
      << failing.err.str();
}

// The read-back after a write is named as such, with its parameter; no write is blamed.
TEST_F(Kx5CtlTest, AReadBackLeftUnansweredIsNamedAndFailsTheCommand) {
  TempDir dir;
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();
  const struct {
    std::uint8_t code;
    const char* named;
  } cases[] = {{4, "parametru 4 (SimPin)"},
               {50, "parametru 50 (OptionsRecord)"},
               {80, "parametru 80 (StatusQueryText)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    CtlRig rig;
    rig.b.device.faults.ignoreFirst[c.code] = 3;  // a write without --backup reads only to verify
    EXPECT_EQ(rig.run({"write-config", dir.file("a.ncf")}), kFailed);
    const std::string said = rig.err.str();
    EXPECT_NE(
        said.find(std::string("Odczyt kontrolny po zapisie przerwany: brak odpowiedzi na odczyt ") + c.named),
        std::string::npos)
        << said;
    // The words used for a failed write must not appear, because all the writes were confirmed;
    // they would send the user looking in the wrong place.
    EXPECT_EQ(said.find("zapis parametru"), std::string::npos) << said;
    EXPECT_EQ(said.find(kOfferBackupBeforeWrite), std::string::npos) << "--backup answers the offer";
    EXPECT_EQ(rig.b.port.sentFramesWithCode(85).size(), 1u);
  }
}

TEST_F(Kx5CtlTest, WriteConfigWithBackupKeepsTheDevicesConfigurationFirst) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();

  CtlRig rig;
  rig.b.device.parameters[8] = toBytes("111222333");
  ASSERT_EQ(rig.run({"write-config", "--backup", dir.file("kopia.ncf"), dir.file("a.ncf")}), kDone)
      << rig.err.str();
  // The device now holds the value of the file, and the copy checked below holds the one it had
  // before. Different numbers in file and device are what make the two distinguishable.
  EXPECT_EQ(rig.b.device.parameters[8], toBytes("600100200"));
  std::string error;
  const auto copy = LoadConfigFile(rig.b.host, dir.file("kopia.ncf"), error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->configuration.phones[0], toBytes("111222333"));
  EXPECT_EQ(ListBackups(rig.b.host.data + "/backups").size(), 1u);
  // Read whole, then written: the last read request comes before the first write.
  const auto& sent = rig.b.port.sent();
  // Gives the place of the first frame with this code, or the number of frames if there is none.
  // The first one counts, because the verify asks for the same parameters again after the write. A
  // missing read would give the largest value and fail the comparison.
  const auto at = [&](std::uint8_t code) {
    for (std::size_t i = 0; i < sent.size(); ++i)
      if (sent[i].bytes.size() > 1 && sent[i].bytes[1] == code) return i;
    return sent.size();
  };
  EXPECT_LT(at(cmd::kLastParameterRead), at(5));

  // A read that falls short writes nothing.
  CtlRig failing;
  failing.b.device.faults.ignoreFirst[80] = 3;
  EXPECT_EQ(failing.run({"write-config", "--backup", dir.file("nie.ncf"), dir.file("a.ncf")}), kFailed);
  // Goes through the write codes of the whole catalogue, so that not even a part of the
  // configuration may have been sent.
  for (const auto& e : kConfigCatalogue) EXPECT_TRUE(failing.b.port.sentFramesWithCode(e.writeCode).empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("nie.ncf")));
  EXPECT_NE(failing.err.str().find("Brak odpowiedzi na odczyt parametru 80 (StatusQueryText)"),
            std::string::npos);
  EXPECT_NE(failing.err.str().find("Nie zapisano konfiguracji do KX-5: konfiguracja odczytana niepełna"),
            std::string::npos)
      << failing.err.str();
}

// Every command that keeps a backup names the folder and the reason when it cannot,
// fails, and still does what it can without it; nothing is written or updated.
TEST_F(Kx5CtlTest, ABackupsFolderThatCannotBeWrittenIsNamedByEveryCommand) {
  TempDir dir;
  b.device.parameters[8] = toBytes("600100200");
  ASSERT_EQ(run({"read-config", dir.file("a.ncf")}), kDone) << err.str();
  WriteFirmwareFile(dir.file("fw.nfr"), 200);
  const struct {
    std::vector<std::string> args;
    const char* file;  // written all the same
    std::string out;   // what standard output shows
  } cases[] = {
      {{"read-config", "b.ncf"}, "b.ncf", ""},
      {{"diff", "a.ncf"}, nullptr, "Telefon 1: 600100200 | (pusty)\n"},
      {{"firmware", "--backup", "k.ncf", "fw.nfr"}, "k.ncf", ""},
      {{"write-config", "--backup", "k.ncf", "a.ncf"}, "k.ncf", ""},
      {{"report", "raport.pdf"}, "raport.pdf", ""},  // the report needs no backup
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    // Two cases write k.ncf. Without the removal, the copy left by the firmware case would satisfy
    // the check in the write-config case.
    std::filesystem::remove(dir.file("k.ncf"));
    CtlRig rig;
    // Opening a file does not create the folders above it, so the data folder has to exist before
    // the plain file can take the place of "backups".
    std::filesystem::create_directories(rig.b.host.data);
    std::ofstream(rig.b.host.data + "/backups") << "a file where the folder goes";
    std::vector<std::string> args;
    for (const auto& a : c.args) args.push_back(a.find('.') != std::string::npos ? dir.file(a.c_str()) : a);
    // All five end as failed, and that includes diff: it prints the differences it found, but the
    // backup it could not keep decides the exit code.
    EXPECT_EQ(rig.run(args), kFailed);
    EXPECT_NE(rig.err.str().find("Nie zapisano kopii zapasowej konfiguracji w folderze " + rig.b.host.data +
                                 "/backups: "),
              std::string::npos)
        << rig.err.str();
    EXPECT_EQ(rig.out.str(), c.out);
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(dir.file(c.file)));
    }
    EXPECT_TRUE(rig.b.port.sentFramesWithCode(cmd::kRestart).empty());
    EXPECT_TRUE(rig.b.port.sentFramesWithCode(cmd::kFirmwareBlock).empty());
    // Code 5 is the first one a configuration write sends, so its absence shows that the write did
    // not begin. The lines above show the same for the update.
    EXPECT_TRUE(rig.b.port.sentFramesWithCode(5).empty());
    EXPECT_FALSE(rig.b.device.inBootloader);
    EXPECT_EQ(rig.err.str().find("NIE WYŁĄCZAJ KX-5"), std::string::npos) << "the update started";
    EXPECT_EQ(rig.err.str().find("Zapis sprawdzony"), std::string::npos);
  }
}

}  // namespace
}  // namespace kx5::cli
