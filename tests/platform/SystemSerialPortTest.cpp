// The serial port on the system's own calls: over a pseudo-terminal on POSIX (the far
// end played by the test); on Windows what needs no line (kx5ctl.exe's program tests
// run it against kx5-sim on a COM port).
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>
#endif

#include <cerrno>

#include "platform/FileAccess.h"
#include "platform/SystemSerialPort.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

TEST(SystemSerialPort, APortThatIsNotThereIsRefusedWithTheSystemsWords) {
  SystemLoop loop;
  SystemSerialPort port(loop);
#ifdef _WIN32
  const char* names[] = {"COM251", "\\\\.\\COM252"};
  const std::string words = SystemMessage(2);  // ERROR_FILE_NOT_FOUND
#else
  const char* names[] = {"/dev/kx5-no-such-port", "kx5-no-such-port"};
  const std::string words = SystemMessage(ENOENT);
#endif
  for (const char* name : names) {
    try {
      port.open(name);
      ADD_FAILURE() << name << " opened";
    } catch (const SerialPortError& e) {
      EXPECT_EQ(e.what(), words) << name;
      EXPECT_EQ(e.fault(), PortFault::Other) << name;
    }
    EXPECT_FALSE(port.isOpen());
  }
}

#ifndef _WIN32
// The far end of a pseudo-terminal, as a device on the line.
struct SerialLine : ::testing::Test {
  int device = -1;
  std::string path;
  SystemLoop loop;
  SystemSerialPort port{loop};
  Bytes received;
  std::string failure;

  void SetUp() override {
    int slave = -1;
    char name[128];
    ASSERT_EQ(openpty(&device, &slave, name, nullptr, nullptr), 0);
    close(slave);  // the port opens its own
    path = name;
    port.onReceive = [this](const Bytes& bytes) {
      received.insert(received.end(), bytes.begin(), bytes.end());
    };
    port.onFailure = [this](const std::string& message) { failure = message; };
    port.open(path);
  }
  void TearDown() override {
    if (device >= 0) close(device);
  }
  // Runs the loop until `done` or 5 s.
  template <typename Done>
  bool waitFor(Done done) {
    bool late = false;
    loop.post(5s, [&] { late = true; });
    while (!done() && !late) loop.waitForEvents();
    return done();
  }
};

TEST_F(SerialLine, BytesGoBothWaysWhole) {
  const Bytes frame{0x4E, 0xFD, 0x01, 0x47, 0x93};
  port.write(frame);
  Bytes got(frame.size());
  std::size_t have = 0;
  while (have < got.size()) {
    const ssize_t n = read(device, got.data() + have, got.size() - have);
    ASSERT_GT(n, 0);
    have += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(got, frame);
  // A reply longer than one read of the system, in two writes.
  Bytes reply(6000);
  for (std::size_t i = 0; i < reply.size(); ++i) reply[i] = static_cast<std::uint8_t>(i * 13);
  ASSERT_EQ(write(device, reply.data(), 3000), 3000);
  ASSERT_EQ(write(device, reply.data() + 3000, 3000), 3000);
  EXPECT_TRUE(waitFor([&] { return received.size() >= reply.size(); }));
  EXPECT_EQ(received, reply);
  EXPECT_EQ(failure, "");
}

// The other end closed: one failure, after the port was closed, with the cause of the
// hang-up in the system's words; never the "try again" of a line that is only empty.
TEST_F(SerialLine, AHangUpFailsThePortOnceWithItsCause) {
  const std::uint8_t last = 0x6E;
  ASSERT_EQ(write(device, &last, 1), 1);
  EXPECT_TRUE(waitFor([&] { return !received.empty(); }));
  close(device);
  device = -1;
  EXPECT_TRUE(waitFor([&] { return !failure.empty(); }));
  EXPECT_FALSE(port.isOpen());
  EXPECT_TRUE(failure == SystemMessage(ENODEV) || failure == SystemMessage(EIO)) << failure;
  EXPECT_EQ(received, Bytes{last});
  port.write(Bytes{1, 2, 3});  // a closed port writes nothing, and fails no more
  loop.processPendingEvents();
}

TEST_F(SerialLine, APortHeldByAnotherIsRefused) {
  SystemSerialPort other(loop);
  try {
    other.open(path);
    ADD_FAILURE() << "opened twice";
  } catch (const SerialPortError& e) {
    EXPECT_EQ(e.what(), SystemMessage(EBUSY));
  }
  port.close();
  EXPECT_NO_THROW(other.open(path));  // let go with the close
}
#endif

}  // namespace
}  // namespace kx5
