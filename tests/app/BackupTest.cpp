// The backups folder on the virtual clock: the simulated device's kept apart,
// rotation by the time in the names, and the copy offered before a write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "platform/FileAccess.h"
#include "services/Backups.h"
#include "services/ConfigImage.h"
#include "sim/SimulatedPort.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// `count` backups named from 2026-01-01 00:00:00 on, a second apart.
std::vector<std::string> FillBackups(const fs::path& folder, int count, int year = 2026) {
  // The folders are made first because an output stream creates a file but no missing directory.
  fs::create_directories(folder);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[64];
    // The index becomes a time of day: 75 gives 00-01-15 and 3600 gives 01-00-00. Zero padding
    // makes the order of creation also the sorted order, so the returned vector can be compared
    // directly with a listing. Counts must stay within one day, 86400 seconds.
    std::snprintf(name, sizeof name, "kx5_%04d-01-01_%02d-%02d-%02d.ncf", year, i / 3600, i / 60 % 60,
                  i % 60);
    std::ofstream(folder / name) << "old";
    names.push_back(name);
  }
  return names;
}

// A login alone leaves the configuration buttons disabled; the first status reply enables them.
// Waiting for that, up to three virtual seconds, lets the tests click read or write straight away.
// False means that either the login or that reply did not come.
bool LogIn(test::MainBench& b) {
  return b.login() && b.loop.runUntil([&] { return b.main->Icon_get.enabled(); }, 3s);
}

TEST(BackupTest, TheSimulatedDeviceKeepsItsBackupsApartAndNeverRotatesARealOne) {
  test::MainBench b;
  sim::SimulatedPort simulated(b.loop, &b.port);  // as --simulate puts it in front of the system's port
  b.ports.list = std::vector<PortInfo>{{sim::SimulatedPort::kPortName, "KX-5 (symulator)"}, {"COM1", "COM1"}};
  // The window is built by hand instead of through start(), since it has to be given the simulated
  // port in front of the bench's own one.
  b.main = std::make_unique<TMain>(WindowServices{b.loop, simulated, b.host, b.settings, b.ports});
  b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
  // Locals are destroyed in reverse order, so this guard, declared after the simulated port,
  // resets the window while that port still exists. Left to the bench, declared before it, the
  // window would outlive the port it refers to.
  struct Gone {  // the window goes before the port it uses
    std::unique_ptr<TMain>& main;
    ~Gone() { main.reset(); }
  } gone{b.main};
  const fs::path real = fs::path(b.host.data) / "backups";
  // The real folder is filled to its limit, so a single backup landing there would push an old one
  // out and the comparison below would fail.
  const auto before = FillBackups(real, static_cast<int>(kBackupsKept));

  ASSERT_EQ(b.main->ChosenPortName(), sim::SimulatedPort::kPortName);
  ASSERT_TRUE(LogIn(b));
  b.main->Pobierz1.Click();
  ASSERT_EQ(b.main->TransferReport().outcome, Outcome::Done);
  EXPECT_EQ(ListBackups(real.string()), before);
  const fs::path apart = fs::path(b.host.data) / "backups-sim";
  ASSERT_EQ(ListBackups(apart.string()).size(), 1u);
  EXPECT_EQ(fs::path(b.main->TransferReport().backup).parent_path(), apart);
  // The menu item has to open the folder that belongs to the chosen port, here the simulated one.
  b.main->Kopie1.Click();
  EXPECT_EQ(b.host.openedFolders, std::vector<std::string>{apart.string()});

  // The real port beside it keeps its backups where they were, rotated as ever.
  b.main->Button_rozlacz.Click();
  // Index 1 is COM1 in the port list given above, which leads to the bench's own port.
  b.main->ComCombo.setItemIndex(1);
  b.main->ComComboChange();
  ASSERT_TRUE(LogIn(b));
  b.main->Pobierz1.Click();
  const auto after = ListBackups(real.string());
  ASSERT_EQ(after.size(), kBackupsKept);
  // The folder was full, so one backup came in and before[0] went out; before[1] is now the
  // oldest.
  EXPECT_EQ(after.front(), before[1]);
  EXPECT_EQ(fs::path(b.main->TransferReport().backup).parent_path(), real);
}

TEST(BackupTest, NamesFromAClockSetAheadNeverPushTheNewBackupOut) {
  test::MainBench b;
  b.start();
  b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
  const fs::path folder = fs::path(b.host.data) / "backups";
  // The names lie in 2099 while the clock says 2026, so the backup about to be made is the oldest
  // by name. A rotation that simply dropped the first name would delete the very copy just
  // written.
  const auto future = FillBackups(folder, static_cast<int>(kBackupsKept), 2099);
  // Not backups: never counted, never removed.
  for (const char* other :
       {"moja.ncf", "kx5_notatki.ncf", "kx5_2026-13-01_00-00-00.ncf", "kx5_2026-01-01_00-00-00_x.ncf"})
    std::ofstream(folder / other) << "x";
  // With the year 2020 it would be the first to go if rotation looked at names alone, so it has to
  // be told apart as a directory.
  fs::create_directories(folder / "kx5_2020-01-01_00-00-00.ncf");  // a folder of a backup's name

  ASSERT_TRUE(LogIn(b));
  b.main->Pobierz1.Click();
  const std::string kept = b.main->TransferReport().backup;
  EXPECT_EQ(kept, (folder / "kx5_2026-12-15_09-30-05.ncf").string());
  EXPECT_TRUE(fs::is_regular_file(kept));
  EXPECT_EQ(b.main->PasekStanu.text(), "Konfiguracja odczytana, kopia zapasowa: " + kept);
  const auto names = ListBackups(folder.string());
  // The full set of future names plus the new backup, less future[0], comes back to the limit.
  ASSERT_EQ(names.size(), kBackupsKept);
  EXPECT_EQ(names.front(), "kx5_2026-12-15_09-30-05.ncf");  // the oldest by its time, and still here
  EXPECT_FALSE(fs::exists(folder / future[0]));             // the oldest of the others went
  EXPECT_EQ(names.back(), future.back());
  for (const char* other : {"moja.ncf", "kx5_notatki.ncf", "kx5_2026-13-01_00-00-00.ncf",
                            "kx5_2026-01-01_00-00-00_x.ncf", "kx5_2020-01-01_00-00-00.ncf"})
    EXPECT_TRUE(fs::exists(folder / other)) << other;
}

TEST(BackupTest, TwoBackupsOfOneSecondSortByTheirNumberNotTheirSpelling) {
  test::MainBench b;
  // The clock stands still for all ten backups, so the time in their names cannot tell them apart.
  b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
  std::string error;
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) {
    // Only the host is needed here, so no window is started. The false selects the real device's
    // folder, the one listed at the end.
    const auto path = KeepBackup(b.host, false, Bytes{1}, error);
    ASSERT_TRUE(path) << error;
    paths.push_back(fs::path(*path).filename().string());
  }
  // The first backup of a second carries no number and the second one gets _02. The listing must
  // return all ten in the order they were made.
  EXPECT_EQ(paths[1], "kx5_2026-12-15_09-30-05_02.ncf");
  EXPECT_EQ(ListBackups((fs::path(b.host.data) / "backups").string()), paths);
}

// The data folder comes as UTF-8 (a user named with Polish letters); on Windows it
// must not be read in the system's code page.
TEST(BackupTest, ADataFolderWithPolishLettersHoldsItsBackups) {
  test::MainBench b;
  b.host.data += "/Użytkownik Łódź";
  std::string error;
  // Nothing in the test creates the folder with the Polish name, so KeepBackup has to make the
  // whole path itself.
  const auto path = KeepBackup(b.host, false, Bytes{1}, error);
  ASSERT_TRUE(path) << error;
  EXPECT_EQ(PathFromUtf8(*path).parent_path(), PathFromUtf8(b.host.data) / "backups") << *path;
  EXPECT_TRUE(fs::is_regular_file(PathFromUtf8(*path)));
  EXPECT_EQ(ListBackups(BackupFolder(b.host, false)).size(), 1u);
}

// A logged-in bench where the device and the window hold different phone numbers, so a test can
// tell what was copied from what was written. It is a plain struct, usable both as a fixture base
// and as a fresh object for each row of a table.
struct OfferBench {
  OfferBench() {
    b.start();
    b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
    b.device.parameters[8] = toBytes("+48111222333");
    EXPECT_TRUE(LogIn(b));
    b.main->config.phones[0].number.setText("+48600100200");
  }
  std::vector<std::string> backups() const {
    return ListBackups((fs::path(b.host.data) / "backups").string());
  }
  // Searches only the messages since the latest write(), which clears the list before it clicks.
  bool offered() const {
    for (const auto& m : b.host.messages)
      if (m.text == kOfferBackupBeforeWrite) return true;
    return false;
  }
  void write(MsgAnswer answer) {
    b.host.messages.clear();
    // Replaces the whole queue, so an answer left over from an earlier write that asked nothing
    // cannot reach this one.
    b.host.answers = {answer};
    b.main->Zapisz1.Click();
    b.loop.runFor(1s);
  }
  test::MainBench b;
};

struct OfferTest : ::testing::Test, OfferBench {};

TEST_F(OfferTest, AcceptedItKeepsTheDevicesConfigurationBeforeTheFirstWriteFrame) {
  // Both start with the failing value: if the awaited label text never appears, the observer
  // records nothing and the expectations below fail.
  std::size_t keptBeforeWriting = 0;
  bool framesBeforeWriting = true;
  b.main->FormProgres.Label_Bar.observe([&](const Control& c) {
    if (c.text() != "Wysyłam konfiguracje do nadajnika") return;
    keptBeforeWriting = backups().size();
    framesBeforeWriting = !b.port.sentFramesWithCode(5).empty();
  });
  write(MsgAnswer::Yes);
  EXPECT_TRUE(offered());
  EXPECT_EQ(b.host.messages.front().buttons, MsgButtons::YesNo);
  EXPECT_EQ(keptBeforeWriting, 1u);
  EXPECT_FALSE(framesBeforeWriting);
  EXPECT_EQ(b.main->TransferReport().outcome, Outcome::Done);
  EXPECT_EQ(b.main->TransferReport().backup, (fs::path(b.host.data) / "backups" / backups()[0]).string());

  // The copy holds what the device held; the window kept what it was to write, and wrote it.
  std::string error;
  // Parameter 8 on the device is the first phone number in the configuration, so the old number
  // must be in the copy and the new one on the device.
  const auto copy = LoadConfigFile(b.host, b.main->TransferReport().backup, error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->configuration.phones[0], toBytes("+48111222333"));
  EXPECT_EQ(b.main->config.phones[0].number.text(), "+48600100200");
  EXPECT_EQ(b.device.parameters[8], toBytes("+48600100200"));

  // Written since the login: nothing to offer; a new login offers again.
  write(MsgAnswer::Yes);
  EXPECT_FALSE(offered());
  EXPECT_EQ(backups().size(), 1u);
  // Logging out and in again makes the offer due once more, though this window has already
  // written.
  b.main->Button_rozlacz.Click();
  ASSERT_TRUE(LogIn(b));
  write(MsgAnswer::No);
  EXPECT_TRUE(offered());
  EXPECT_EQ(backups().size(), 1u);  // declined: nothing read, the write went on
  EXPECT_EQ(b.main->TransferReport().outcome, Outcome::Done);
}

TEST_F(OfferTest, NotOfferedAfterAReadSinceTheLogin) {
  b.main->Pobierz1.Click();
  write(MsgAnswer::Yes);
  EXPECT_FALSE(offered());
  EXPECT_EQ(backups().size(), 1u);  // the read's own
}

// The first two faults break the read that precedes the write, the third breaks the storing of
// what was read. In each case no write frame may go out and the device must keep its old number.
TEST(OfferBackupTest, NothingIsWrittenWhenTheCopyCannotBeKept) {
  struct Case {
    const char* what;
    std::function<void(test::MainBench&)> fault;
    std::string said;  // after "Zapis do KX-5 nie został rozpoczęty: nie zachowano kopii konfiguracji.\n"
    Outcome outcome;
  } cases[] = {
      {"parameter 80 unanswered", [](test::MainBench& m) { m.device.faults.ignoreFirst[80] = 3; },
       "Odczyt przed zapisem: brak odpowiedzi na odczyt parametru 80 (StatusQueryText).", Outcome::NoAnswer},
      {"a record short",
       [](test::MainBench& m) {
         // Replaces the device's handler for code 70 with one that replies with just two bytes,
         // too few for the record.
         m.device.Register(70, [&m](const Bytes&) { m.device.Reply(70, Bytes{1, 2}); });
       },
       "Odczyt przed zapisem: niepełna odpowiedź na odczyt parametru 70 (TempSettings).",
       Outcome::Incomplete},
      {"backups folder unwritable",
       [](test::MainBench& m) {
         // A regular file under the folder's name makes creating the folder fail. The data folder
         // must exist first, or this file could not be created either.
         fs::create_directories(m.host.data);
         std::ofstream(fs::path(m.host.data) / "backups") << "a file where the folder goes";
       },
       "Nie zapisano kopii zapasowej konfiguracji w folderze ", Outcome::WriteFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new bench for each row, since a fault stays in the device or on disk. The fault is set
    // after the constructor, so the login inside it still succeeds.
    OfferBench t;
    c.fault(t.b);
    t.write(MsgAnswer::Yes);
    for (const auto& e : kConfigCatalogue) EXPECT_TRUE(t.b.port.sentFramesWithCode(e.writeCode).empty());
    EXPECT_EQ(t.b.device.parameters[8], toBytes("+48111222333"));
    EXPECT_EQ(t.b.main->TransferReport().outcome, c.outcome);
    ASSERT_FALSE(t.b.host.messages.empty());
    const std::string& last = t.b.host.messages.back().text;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the message begins with this text.
    EXPECT_EQ(
        last.rfind("Zapis do KX-5 nie został rozpoczęty: nie zachowano kopii konfiguracji.\n" + c.said, 0),
        0u)
        << last;
    if (c.outcome == Outcome::WriteFailed) {
      EXPECT_NE(last.find(BackupFolder(t.b.host, false) + ": "), std::string::npos) << last;
    }
    EXPECT_FALSE(t.b.main->FormProgres.visible());
    // An unanswered exchange is left out, as it ends the connection. After the other two failures
    // the login stands, so writing must be possible again and status polling must go on.
    if (c.outcome != Outcome::NoAnswer) {
      EXPECT_TRUE(t.b.main->Icon_put.enabled());
      EXPECT_TRUE(t.b.main->StatusPollEnabled());
    }
  }
}

}  // namespace
}  // namespace kx5
