// An adapter pulled out while logged in and plugged in again: the simulated KX-5
// on a pseudo-terminal reached through a link in a temporary folder, which goes
// with the terminal and comes back pointing at a new one, as a USB adapter's
// device node does. The window offers to log in again; the keyboard takes it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "RecordingHost.h"
#include "WallClock.h"
#include "app/TMain.h"
#include "gui/FormWindows.h"
#include "gui/Program.h"
#include "link/Commands.h"
#include "link/Frame.h"
#include "platform/Settings.h"
#include "qt/QtEventLoop.h"
#include "qt/QtSerialPort.h"
#include "sim/Kx5Device.h"
#include "simapp/Pty.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

struct ListedPorts : PortEnumerator {
  std::optional<std::vector<PortInfo>> Enumerate() override { return list; }
  std::vector<PortInfo> list;
};

// The simulated KX-5 on the master side of a pseudo-terminal, read on the Qt loop. Destroying it
// closes both ends, as pulling the adapter out takes the line away.
class PtyDevice {
 public:
  explicit PtyDevice(EventLoop& loop) : device_(loop, [this](const Bytes& b) { pty_.write(b); }) {
    QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] {
      const Bytes received = pty_.readAvailable();
      if (!received.empty()) device_.receive(received);
    });
  }
  const std::string& portPath() const { return pty_.slavePath(); }
  sim::Kx5Device& device() { return device_; }

 private:
  simapp::Pty pty_;
  QSocketNotifier notifier_{pty_.masterFd(), QSocketNotifier::Read};
  sim::Kx5Device device_;
};

struct ReplugTest : ::testing::Test {
  QTemporaryDir folder;
  const std::string path = folder.filePath("kx5-adapter").toStdString();
  QtEventLoop loop;
  QtSerialPort port;
  test::RecordingHost host;
  DefaultSettings settings;
  ListedPorts ports;
  std::unique_ptr<PtyDevice> device;
  std::unique_ptr<TMain> main;
  std::unique_ptr<MainWindow> window;

  // A new terminal behind the same path, and the adapter listed with its serial number.
  void Plug() {
    device = std::make_unique<PtyDevice>(loop);
    device->device().password = "4321";
    ASSERT_EQ(::symlink(device->portPath().c_str(), path.c_str()), 0);
    ports.list = {{path, path, "FT232R USB UART", "FTDI", "A10K3XYZ"}};
  }
  void Unplug() {
    device.reset();
    ::unlink(path.c_str());
    ports.list.clear();
  }
  QWidget* widget(const Control& c) { return qobject_cast<QWidget*>(window->view().objectFor(c)); }
  bool runUntil(const std::function<bool()>& done, Millis limit) {
    const Millis end = loop.now() + limit;
    while (!done() && loop.now() < end) {
      loop.post(20ms, [] {});
      loop.waitForEvents();
    }
    return done();
  }
  QString statusText() { return qobject_cast<QLabel*>(widget(main->reconnect.Label_stan_portu))->text(); }
};

TEST_F(ReplugTest, TheWindowOffersTheReturnedAdapterAndLogsInAgain) {
  ASSERT_TRUE(folder.isValid());
  Plug();
  main = std::make_unique<TMain>(WindowServices{loop, port, host, settings, ports});
  window = std::make_unique<MainWindow>(*main);
  window->show();
  QApplication::setActiveWindow(window.get());
  main->Edit_haslo.setText("4321");
  ASSERT_EQ(main->ComCombo.text(), path);
  qobject_cast<QPushButton*>(widget(main->Button_polacz))->click();
  ASSERT_TRUE(runUntil([&] { return main->LoggedIn(); }, test::kHappensWithin));

  Unplug();
  const auto shown = [&](const std::string& start) {
    return std::any_of(host.messages.begin(), host.messages.end(),
                       [&](const std::string& m) { return m.rfind(start, 0) == 0; });
  };
  ASSERT_TRUE(runUntil([&] { return shown("Port COM niedostępny\nUtracono połączenie z portem " + path); },
                       test::kHappensWithin));
  EXPECT_FALSE(main->LoggedIn());
  EXPECT_EQ(qobject_cast<QLineEdit*>(widget(main->Edit_logon))->text(), "WYLOGOWANY");
  EXPECT_TRUE(statusText().startsWith("Czekam na powrót adaptera: FT232R USB UART, FTDI, nr A10K3XYZ"))
      << statusText().toStdString();
  QWidget* again = widget(main->reconnect.Button_ponownie);
  EXPECT_FALSE(again->isVisible());

  Plug();
  ASSERT_TRUE(runUntil([&] { return again->isVisible(); }, test::kHappensWithin));
  EXPECT_EQ(statusText().toStdString(), "Adapter wrócił: FT232R USB UART, FTDI, nr A10K3XYZ (" + path + ")");
  EXPECT_EQ(qobject_cast<QPushButton*>(again)->text(), "Połącz po&nownie");
  EXPECT_EQ(again->accessibleName(), "Połącz ponownie");

  // By the keyboard: Tab from "POŁĄCZ" reaches the offer, Space takes it.
  QApplication::setActiveWindow(window.get());
  widget(main->Button_polacz)->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), widget(main->Button_polacz));
  QTest::keyClick(widget(main->Button_polacz), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), again);
  QTest::keyClick(again, Qt::Key_Space);
  ASSERT_TRUE(runUntil([&] { return main->LoggedIn(); }, test::kHappensWithin));
  EXPECT_EQ(qobject_cast<QLineEdit*>(widget(main->Edit_logon))->text(), "ZALOGOWANY");
  const auto& received = device->device().received();
  EXPECT_TRUE(std::any_of(received.begin(), received.end(),
                          [](const auto& r) { return r.code == cmd::kLogin && r.data == toBytes("4321"); }));
  EXPECT_FALSE(again->isVisible());
  EXPECT_TRUE(statusText().isEmpty());
  window.reset();
  main.reset();
}

// A path given with --port stays in the port list while its device is gone: it is offered
// again only once it is there again.
TEST_F(ReplugTest, APathGivenByHandIsOfferedOnlyWhenItIsThereAgain) {
  ASSERT_TRUE(folder.isValid());
  ProgramPorts named;
  named.extra = {{path, path}};
  Plug();
  main = std::make_unique<TMain>(WindowServices{loop, port, host, settings, named});
  main->Edit_haslo.setText("4321");
  main->Button_polacz.Click();
  ASSERT_TRUE(runUntil([&] { return main->LoggedIn(); }, test::kHappensWithin));

  Unplug();
  ASSERT_TRUE(runUntil([&] { return !main->LoggedIn(); }, test::kHappensWithin));
  runUntil([] { return false; }, 3500ms);  // three readings of the list, each naming the path
  EXPECT_FALSE(main->reconnect.Button_ponownie.visible());
  EXPECT_EQ(main->reconnect.Label_stan_portu.text().rfind("Czekam na powrót adaptera: " + path, 0), 0u)
      << main->reconnect.Label_stan_portu.text();

  Plug();
  ASSERT_TRUE(runUntil([&] { return main->reconnect.Button_ponownie.visible(); }, test::kHappensWithin));
  main->reconnect.Button_ponownie.Click();
  ASSERT_TRUE(runUntil([&] { return main->LoggedIn(); }, test::kHappensWithin));
  main.reset();
}

}  // namespace
}  // namespace kx5
