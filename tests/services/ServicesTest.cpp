// The services on the virtual clock against the simulated KX-5, without a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/ConfigCodec.h"
#include "config/Configuration.h"
#include "link/Commands.h"
#include "services/ConfigTransfer.h"
#include "services/LogDownload.h"
#include "services/Maintenance.h"
#include "services/Session.h"
#include "status/StatusRecord.h"
#include "support/SimulatedKx5.h"

namespace kx5 {
namespace {

using namespace std::chrono_literals;

// Takes the window's place as the session's presenter. It only records, so a test can read
// afterwards which command codes were given up on, in order, and how often the session reported a
// logout.
struct Recorder : Session::Presenter {
  std::vector<std::uint8_t> failed;
  int loggedOut = 0;
  void ExchangeFailed(std::uint8_t awaited) override { failed.push_back(awaited); }
  void LoggedOut() override { ++loggedOut; }
};

// Joins a real Session to the bench's loop, port and host. The presenter is set before the timer
// starts, and the 100 ms ticks run from the bench's first moment, which the exact send times below
// rely on.
struct ServiceBench : test::Bench {
  Session session{loop, port, host};
  Recorder recorder;
  ServiceBench() {
    session.SetPresenter(&recorder);
    session.StartTimer();
  }
  // Opens COM1, raises the lines and logs in, inside one command as the programs do.
  Outcome login(const std::string& password = "9137") {
    // Starts as None, so a command whose body never ran cannot pass for Done.
    Outcome outcome = Outcome::None;
    session.Engine().RunCommand("login", [&] {
      session.Open("COM1");
      session.RaiseLines();
      outcome = session.LogIn(password);
    });
    return outcome;
  }
  // Runs `body` as the user command `name`.
  template <typename F>
  auto run(const char* name, F body) {
    // Value-initialised and then assigned inside the command, so the body must return something: a
    // void body does not compile here, which is why the log download below returns a 0 nobody
    // reads.
    decltype(body()) result{};
    session.Engine().RunCommand(name, [&] { result = body(); });
    return result;
  }
  // When each frame with this code was handed to the port, in order of sending, repeats included.
  // The code is the frame's second byte, after the start byte, hence the length check before it is
  // read.
  std::vector<long long> sendTimes(std::uint8_t code) const {
    std::vector<long long> out;
    for (const auto& s : port.sent())
      if (s.bytes.size() > 1 && s.bytes[1] == code) out.push_back(s.at.count());
    return out;
  }
};

// Each case gets its own bench, so the clock starts at zero and send times can be compared as
// absolute milliseconds.
TEST(SessionServiceTest, TheLoginComesOneSecondAfterTheLinesAndEndsAsTheDeviceAnswers) {
  const struct {
    const char* what;
    void (*arrange)(sim::Kx5Device&);
    Outcome outcome;
    bool loggedIn;
    bool portOpen;
  } cases[] = {
      {"right password", [](sim::Kx5Device&) {}, Outcome::Done, true, true},
      {"wrong password", [](sim::Kx5Device& d) { d.password = "0000"; }, Outcome::PasswordRefused, false,
       true},
      {"silent device", [](sim::Kx5Device& d) { d.faults.silent = true; }, Outcome::NoAnswer, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceBench b;
    c.arrange(b.device);
    EXPECT_EQ(b.login(), c.outcome);
    EXPECT_EQ(b.session.LoggedIn(), c.loggedIn);
    // The status poll goes with the login, not with the open port: after a refused password the
    // port stays open but nothing is polled.
    EXPECT_EQ(b.session.StatusPollEnabled(), c.loggedIn);
    EXPECT_EQ(b.session.PortOpen(), c.portOpen);
    ASSERT_FALSE(b.sendTimes(cmd::kLogin).empty());
    EXPECT_EQ(b.sendTimes(cmd::kLogin).front(), 1000) << "the pause after the lines are raised";
    // Only silence takes the failure path. A refused password is an answer, so it leaves the port
    // open for another try.
    if (c.outcome == Outcome::NoAnswer) {
      // Sent three times a second apart, then the failure path: the advice names the port.
      EXPECT_EQ(b.sendTimes(cmd::kLogin), (std::vector<long long>{1000, 2000, 3000}));
      EXPECT_EQ(b.recorder.failed, std::vector<std::uint8_t>{cmd::kLogin});
      EXPECT_EQ(b.recorder.loggedOut, 1);
      ASSERT_FALSE(b.host.messages.empty());
      EXPECT_NE(b.host.messages.back().text.find("Port COM1 jest otwarty, ale nic na nim nie odpowiada"),
                std::string::npos);
    }
  }
}

TEST(SessionServiceTest, ThePollBringsTheStatusAsAValueAndTheLogoutClosesTheLineAfterItsPause) {
  ServiceBench b;
  b.device.liveStatus = false;
  b.device.status = {0x21, 0xC5, 18, 31, 3, 4, 0x8C, 0x02, 0x09, 0x01, 0x2C, 0x01, 0x0E};
  ASSERT_EQ(b.login(), Outcome::Done);
  // Taken before the loop runs on, since waiting for the first status reply moves the virtual
  // clock.
  const long long loggedInAt = b.loop.now().count();
  while (b.session.StatusReplyCount() == 0) b.loop.waitForEvents();
  // The login's reply at 1020 ms resets the tick count; the tenth tick of the 100 ms timer
  // after it, at 2000 ms, starts the poll.
  EXPECT_EQ(loggedInAt, 1020);
  ASSERT_FALSE(b.sendTimes(cmd::kStatus).empty());
  EXPECT_EQ(b.sendTimes(cmd::kStatus).front(), 2000);
  // Compared with a decoding of the device's own bytes, so the test holds for whatever record is
  // set above.
  EXPECT_EQ(b.session.LatestStatus().record, DecodeStatus(b.device.status).record);
  EXPECT_TRUE(b.session.LatestStatus().whole());
  ASSERT_TRUE(b.session.Version().has_value());

  // Both steps run inside one command, and the logout's outcome is kept before the line closes, so
  // closing cannot alter what is checked.
  const Outcome out = b.run("logout", [&] {
    const Outcome o = b.session.LogOut();
    b.session.CloseLine();
    return o;
  });
  EXPECT_EQ(out, Outcome::Done);
  EXPECT_FALSE(b.session.LoggedIn());
  EXPECT_FALSE(b.session.PortOpen());
  // The version belongs to the connection: once logged out it is forgotten, not kept as the last
  // one known.
  EXPECT_FALSE(b.session.Version().has_value());
  EXPECT_GE(b.loop.now().count() - b.sendTimes(cmd::kLogout).front(), 1000)
      << "the line closes a second after the logout";
}

// The exchanges share one login, so the one that fails has to come last: it ends the session, and
// anything after it would find no login.
TEST(MaintenanceServiceTest, ExchangesSayWhatTheyCameTo) {
  ServiceBench b;
  ASSERT_EQ(b.login(), Outcome::Done);
  Maintenance m(b.session);
  EXPECT_EQ(b.run("clock", [&] { return m.SetClock({2027, 1, 2, 21, 30, 5, 6}); }), Outcome::Done);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kSetClock).size(), 1u);
  EXPECT_EQ(b.run("reset counters", [&] { return m.ResetCounters(); }), Outcome::Done);
  EXPECT_EQ(b.run("password", [&] { return m.ChangePassword("2468"); }), Outcome::Done);
  // Read from the device itself, so the new password is known to have arrived and not merely to
  // have been confirmed.
  EXPECT_EQ(b.device.password, "2468");
  // An erase left unanswered three times is no answer, and the failure path has run.
  b.device.faults.ignoreFirst[cmd::kLogErase] = 3;
  EXPECT_EQ(b.run("log erase", [&] { return m.EraseLog(); }), Outcome::NoAnswer);
  EXPECT_EQ(b.port.sentFramesWithCode(cmd::kLogErase).size(), 3u);
  EXPECT_FALSE(b.session.LoggedIn());
}

TEST(MaintenanceServiceTest, TheFirmwareGoesInBlocksAndAWithheldAnswerEndsIt) {
  // Tag, 300 bytes of code, check byte: three blocks of 128.
  Bytes image = toBytes("nfr");
  // The low byte of i * 7 differs from block to neighbouring block: byte 0 is 0, byte 128 is 896
  // mod 256 = 128. A block sent twice or out of turn would therefore show in the comparison below.
  for (int i = 0; i < 300; ++i) image.push_back(static_cast<std::uint8_t>(i * 7));
  image.push_back(0);
  for (const int withheld : {0, 3}) {
    SCOPED_TRACE(withheld);
    ServiceBench b;
    b.device.faults.withholdAcks = withheld;
    // Opened without a login: the firmware transfer here needs only the port.
    b.session.Open("COM1");
    std::vector<int> shares;
    Maintenance m(b.session);
    const Outcome out =
        b.run("firmware", [&] { return m.SendFirmware(image, [&](int p) { shares.push_back(p); }); });
    if (withheld == 0) {
      EXPECT_EQ(out, Outcome::Done);
      EXPECT_EQ(b.port.sentFramesWithCode(cmd::kFirmwareBlock).size(), 3u);
      // The device must hold the code alone: the three tag bytes at the front and the check byte
      // at the end are left out of the comparison.
      EXPECT_EQ(Bytes(b.device.firmware.begin(), b.device.firmware.begin() + 300),
                Bytes(image.begin() + 3, image.end() - 1));
      ASSERT_FALSE(shares.empty());
      EXPECT_EQ(shares.back(), 100);
      // Sorted allows equal neighbours, so a share may be reported twice but may not go back.
      EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    } else {
      // Two resends for the whole transfer: the third withheld answer ends it.
      EXPECT_EQ(out, Outcome::NoAnswer);
      // With no end frame sent, the device is never told that a broken-off transfer is complete.
      EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kFirmwareEnd).empty());
    }
  }
}

// One eight-byte log record: year 24, type 1 in the high half of the second byte and month 1 in
// the low half, day 2, 03:04:05, then a reading with its low byte first, 0x25 + 256 * 0x01 = 293.
Bytes Record() { return {0x18, static_cast<std::uint8_t>(1 << 4 | 1), 2, 3, 4, 5, 0x25, 0x01}; }

TEST(LogDownloadServiceTest, TheRecordsComeAsAValueWholeOrNot) {
  const struct {
    const char* what;
    int sent;  // of five announced
    Outcome outcome;
    const char* last;  // the last line of the log as it came
  } cases[] = {{"whole", 5, Outcome::Done, kLogEndLine},
               {"two lost", 3, Outcome::Incomplete, " Rejestr niepełny: odebrano 3 z 5 zdarzeń"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceBench b;
    // Replaces the device's log reply by a scripted one. The header announces bytes, not records,
    // low byte first: 5 * 8 = 40 stands for five records. They follow at 30, 60, up to 150 ms, so
    // the end frame at 200 ms comes after the last of them in both cases.
    b.device.Register(cmd::kLogRequest, [&](const Bytes&) {
      b.device.Reply(cmd::kLogRequest, Bytes{5 * 8, 0});
      for (int i = 1; i <= c.sent; ++i)
        b.loop.post(Millis(30 * i), [&] { b.device.Reply(cmd::kLogRecord, Record()); });
      b.loop.post(200ms, [&] { b.device.Reply(cmd::kLogEnd, {}); });
    });
    ASSERT_EQ(b.login(), Outcome::Done);
    LogDownload download(b.session, b.host);
    const long long start = b.loop.now().count();
    // The command covers the request only. The records arrive later, while the loop below turns,
    // and that loop also ends if the session is lost, so a failed download cannot hang the test.
    b.run("log download", [&] {
      download.Request();
      return 0;
    });
    EXPECT_EQ(b.sendTimes(cmd::kLogRequest).front(), start + 1100) << "the pause before the request";
    while (!download.Stopped() && b.session.LoggedIn()) b.loop.waitForEvents();
    const DownloadedLog& log = download.Log();
    // True in both cases: it says that the end frame came, not that the log is whole. What is
    // missing shows only in received against announced, 3 against 5 in the second case.
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.announced, 5);
    EXPECT_EQ(log.received, c.sent);
    EXPECT_EQ(static_cast<int>(log.records.size()), c.sent);
    EXPECT_EQ(download.EndOutcome(), c.outcome);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_EQ(log.Lines().back().text, c.last);
    // The device ended the log itself, so no stop command may go out, not even when records are
    // missing.
    EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kLogStop).empty());
  }
}

TEST(ConfigTransferServiceTest, AReadNamesWhatItLacksAndAVerifyWhatTheDeviceStoredOtherwise) {
  {
    ServiceBench b;
    ASSERT_EQ(b.login(), Outcome::Done);
    ConfigTransfer transfer(b.session);
    std::vector<int> shares;
    const ParameterRead read = b.run("configuration", [&] {
      return transfer.Read([&](const ConfigParameter&, int percent) { shares.push_back(percent); });
    });
    // An undisturbed read gives one value and one progress call for each catalogue entry.
    EXPECT_EQ(read.outcome(), Outcome::Done);
    EXPECT_EQ(read.values.size(), kConfigCatalogue.size());
    ASSERT_EQ(shares.size(), kConfigCatalogue.size());
    EXPECT_EQ(shares.back(), 100);
  }
  const struct {
    const char* what;
    void (*arrange)(sim::Kx5Device&);
    Outcome outcome;
    std::uint8_t named;  // the read code of the parameter unanswered or short
  } cases[] = {
      {"unanswered", [](sim::Kx5Device& d) { d.faults.ignoreFirst[20] = 3; }, Outcome::NoAnswer, 20},
      {"short", [](sim::Kx5Device& d) { d.parameters[48] = Bytes(15, 0xFF); }, Outcome::Incomplete, 48},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ServiceBench b;
    c.arrange(b.device);
    ASSERT_EQ(b.login(), Outcome::Done);
    ConfigTransfer transfer(b.session);
    const ParameterRead read = b.run("configuration", [&] { return transfer.Read(); });
    EXPECT_EQ(read.outcome(), c.outcome);
    const ConfigParameter* named = read.unanswered ? read.unanswered : read.incomplete.front();
    EXPECT_EQ(named->readCode, c.named);
    if (read.unanswered) {
      // The pointer's distance from the start of the catalogue is its index. As many values as
      // that means the read kept what came before the unanswered parameter and stopped there.
      EXPECT_EQ(read.values.size(), static_cast<std::size_t>(named - kConfigCatalogue.data()));
    }
  }

  // A device that stores parameter 8 wrongly: the write is confirmed, the read-back names the field.
  ServiceBench b;
  b.device.faults.corruptOnWrite = 8;
  ASSERT_EQ(b.login(), Outcome::Done);
  ConfigTransfer transfer(b.session);
  Configuration config = StartConfiguration("1234");
  // Encoded in one go as the reference. The write below encodes entry by entry, and both ways must
  // give the same bytes.
  const ParameterImage image = EncodeParameters(config);
  std::vector<Bytes> written;
  int confirmed = 0;
  // Write returns the entry that got no answer, or null when each was confirmed. It also fills
  // `written`, which Verify later compares with what the device holds.
  const ConfigParameter* unanswered = b.run("configuration", [&] {
    return transfer.Write([&](const ConfigParameter& e) { return EncodeParameter(config, e); },
                          [&](const ConfigParameter&) { ++confirmed; }, written);
  });
  EXPECT_EQ(unanswered, nullptr);
  EXPECT_EQ(confirmed, static_cast<int>(kConfigCatalogue.size()));
  EXPECT_EQ(written, image);
  const ReadBack back = b.run("configuration", [&] { return transfer.Verify(written); });
  // Whole although a value differs: the read-back got complete answers, and a wrong value is
  // reported as a difference, not as a failed read.
  EXPECT_TRUE(back.read.whole());
  ASSERT_EQ(back.differences.size(), 1u);
  EXPECT_EQ(back.differences[0].entry->readCode, 8);
  EXPECT_NE(ReadBackFindings(back).find("KX-5 przechowuje po zapisie inne wartości"), std::string::npos);
  EXPECT_EQ(ReadBackDiffersLine(back),
            "Po zapisie KX-5 przechowuje inne wartości: 1 pole (na czerwono, "
            "wartość z KX-5 w podpowiedzi)");
}

}  // namespace
}  // namespace kx5
