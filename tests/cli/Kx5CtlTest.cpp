#include <gtest/gtest.h>

#include <sstream>

#include "cli/Kx5Ctl.h"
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

}  // namespace
}  // namespace kx5::cli
