#include <gtest/gtest.h>

#include "support/MainBench.h"

namespace kx5 {
namespace {

using test::MainBench;

struct PortListTest : ::testing::Test {
  MainBench b;
  TMain& main() { return *b.main; }
};

TEST_F(PortListTest, TwoPortsListedFirstSelectedConnectEnabled) {
  b.ports.list = std::vector<PortInfo>{{"COM1", "\\Device\\Serial0"}, {"COM7", "\\Device\\VCP0"}};
  b.start();
  EXPECT_EQ(main().ComCombo.items(), (std::vector<std::string>{"COM1", "COM7"}));
  EXPECT_EQ(main().ComCombo.itemIndex(), 0);
  EXPECT_EQ(main().PortName, "COM1");
  EXPECT_TRUE(main().Button_polacz.enabled());
  EXPECT_EQ(main().PortDevices, (std::vector<std::string>{"\\Device\\Serial0", "\\Device\\VCP0"}));
}

TEST_F(PortListTest, ChoosingAPortSetsTheNameAndComButtonSelectsTheFirstAgain) {
  b.ports.list = std::vector<PortInfo>{{"COM1", "a"}, {"COM7", "b"}};
  b.start();
  main().ComCombo.PickItem(1);
  EXPECT_EQ(main().PortName, "COM7");
  EXPECT_TRUE(main().Button_polacz.enabled());
  main().ButtonCom.Click();
  EXPECT_EQ(main().ComCombo.itemIndex(), 0);
  EXPECT_EQ(main().PortName, "COM1");
  EXPECT_TRUE(main().FormJakieCOM.visible());
  EXPECT_EQ(main().FormJakieCOM.PortyCom.items(), (std::vector<std::string>{"COM1", "COM7"}));
  EXPECT_EQ(main().FormJakieCOM.DevCom.items(), (std::vector<std::string>{"a", "b"}));
}

TEST_F(PortListTest, NoPortsLeavesConnectDisabledAndTheListEmpty) {
  b.ports.list = std::vector<PortInfo>{};
  b.start();
  EXPECT_TRUE(main().ComCombo.items().empty());
  EXPECT_FALSE(main().Button_polacz.enabled());
  main().ButtonCom.Click();
  EXPECT_TRUE(main().FormJakieCOM.PortyCom.items().empty());
  EXPECT_FALSE(main().Button_polacz.enabled());
  main().Button_polacz.Click();
  EXPECT_TRUE(b.port.sent().empty());
}

TEST_F(PortListTest, UnreadableListChangesNothing) {
  b.ports.list = std::vector<PortInfo>{{"COM1", "a"}};
  b.start();
  b.ports.list = std::nullopt;
  main().FormJakieCOM.Button1.Click();
  EXPECT_EQ(main().ComCombo.items(), std::vector<std::string>{"COM1"});
  EXPECT_TRUE(main().Button_polacz.enabled());
}

TEST_F(PortListTest, PortAddedLaterAppearsOnlyAfterRefresh) {
  b.start();
  b.ports.list->push_back({"COM9", "new"});
  EXPECT_EQ(main().ComCombo.items().size(), 1u);
  main().FormJakieCOM.Button1.Click();
  EXPECT_EQ(main().ComCombo.items().size(), 2u);
}

TEST_F(PortListTest, LeavingTheDropDownWithNothingSelectedDisablesConnect) {
  b.start();
  main().ComCombo.setItemIndex(-1);
  main().ComCombo.FocusExit();
  EXPECT_FALSE(main().Button_polacz.enabled());
}

}  // namespace
}  // namespace kx5
