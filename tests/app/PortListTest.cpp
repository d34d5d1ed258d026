/*
 * Checks how the list of serial ports reaches the drop-down, the separate port window and the
 * connect button. Each test puts a list into the bench, starts the window, which reads it, and
 * then picks, refreshes or leaves the drop-down. The list has to be set before the start to be
 * seen there; a later change shows only after a refresh. An empty list and an unreadable one are
 * different cases: the first empties the window, the second leaves it as it was.
 */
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
  EXPECT_EQ(main().ChosenPortName(), "COM1");
  EXPECT_TRUE(main().Button_polacz.enabled());
  EXPECT_EQ(main().PortDeviceTexts(), (std::vector<std::string>{"\\Device\\Serial0", "\\Device\\VCP0"}));
}

TEST_F(PortListTest, ChoosingAPortSetsTheNameAndComButtonSelectsTheFirstAgain) {
  b.ports.list = std::vector<PortInfo>{{"COM1", "a"}, {"COM7", "b"}};
  b.start();
  // Moves away from the first port, so that the return to index 0 below is the work of ButtonCom
  // and not the state left by the start.
  main().ComCombo.PickItem(1);
  EXPECT_EQ(main().ChosenPortName(), "COM7");
  EXPECT_TRUE(main().Button_polacz.enabled());
  main().ButtonCom.Click();
  EXPECT_EQ(main().ComCombo.itemIndex(), 0);
  EXPECT_EQ(main().ChosenPortName(), "COM1");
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
  // A click on the disabled button must have no effect: no byte leaves the port.
  main().Button_polacz.Click();
  EXPECT_TRUE(b.port.sent().empty());
}

TEST_F(PortListTest, UnreadableListChangesNothing) {
  b.ports.list = std::vector<PortInfo>{{"COM1", "a"}};
  b.start();
  // nullopt stands for a list that could not be read. The refresh must keep COM1 and the enabled
  // button, where an empty list would have cleared both.
  b.ports.list = std::nullopt;
  main().FormJakieCOM.Button1.Click();
  EXPECT_EQ(main().ComCombo.items(), std::vector<std::string>{"COM1"});
  EXPECT_TRUE(main().Button_polacz.enabled());
}

TEST_F(PortListTest, PortAddedLaterAppearsOnlyAfterRefresh) {
  b.start();
  // The bench starts with one port of its own, so the count goes from 1 to 2, and only once
  // Button1 has read the list again.
  b.ports.list->push_back({"COM9", "new"});
  EXPECT_EQ(main().ComCombo.items().size(), 1u);
  main().FormJakieCOM.Button1.Click();
  EXPECT_EQ(main().ComCombo.items().size(), 2u);
}

// Two adapters of one make must differ in the list; a built-in port still shows its device.
TEST_F(PortListTest, UsbAdaptersAreNamedByWhatTheyTellOfThemselves) {
  // The text is built as description, maker, "nr" with the serial number, then the device in
  // brackets. Empty parts are left out together with their commas, and with all three empty the
  // device stands alone, without brackets. The maker is sought in the description without regard
  // to case: "prolific" is found in "Prolific USB-to-Serial Comm Port".
  const struct {
    PortInfo port;
    const char* shown;
  } cases[] = {
      {{"ttyUSB0", "/dev/ttyUSB0", "FT232R USB UART", "FTDI", "A10K3XYZ"},
       "FT232R USB UART, FTDI, nr A10K3XYZ (/dev/ttyUSB0)"},
      {{"ttyUSB1", "/dev/ttyUSB1", "FT232R USB UART", "FTDI", "A10K4ABC"},
       "FT232R USB UART, FTDI, nr A10K4ABC (/dev/ttyUSB1)"},
      // The maker already named in the description is not said twice.
      {{"ttyUSB2", "/dev/ttyUSB2", "Prolific USB-to-Serial Comm Port", "prolific", ""},
       "Prolific USB-to-Serial Comm Port (/dev/ttyUSB2)"},
      {{"ttyACM0", "/dev/ttyACM0", "", "Microchip", "1234"}, "Microchip, nr 1234 (/dev/ttyACM0)"},
      {{"ttyS0", "/dev/ttyS0"}, "/dev/ttyS0"},
      {{"COM1", "\\Device\\Serial0", "", "", ""}, "\\Device\\Serial0"},
  };
  b.ports.list = std::vector<PortInfo>{};
  std::vector<std::string> shown;
  for (const auto& c : cases) {
    // Ports and expected texts grow in step, so shown[i] belongs to item i of the drop-down in the
    // hint checks below.
    b.ports.list->push_back(c.port);
    shown.push_back(c.shown);
  }
  b.start();
  main().ButtonCom.Click();
  EXPECT_EQ(main().FormJakieCOM.DevCom.items(), shown);
  EXPECT_EQ(main().FormJakieCOM.PortyCom.items(), main().ComCombo.items());
  // The drop-down lists names only; its hint tells which adapter is chosen.
  EXPECT_EQ(main().ComCombo.hint(), shown[0]);
  main().ComCombo.PickItem(1);
  EXPECT_EQ(main().ComCombo.hint(), shown[1]);
  EXPECT_EQ(main().ChosenPortName(), "ttyUSB1");
}

TEST_F(PortListTest, LeavingTheDropDownWithNothingSelectedDisablesConnect) {
  b.start();
  // Index -1 means no item is selected. Leaving the control is what makes the window look at the
  // selection again.
  main().ComCombo.setItemIndex(-1);
  main().ComCombo.FocusExit();
  EXPECT_FALSE(main().Button_polacz.enabled());
}

}  // namespace
}  // namespace kx5
