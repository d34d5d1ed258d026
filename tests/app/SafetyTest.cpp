// The verify after a write, the comparison with a file and the backups, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/ConfigImage.h"
#include "app/TFboot.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct SafetyTest : ::testing::Test {
  SafetyTest() {
    b.start();
    b.host.clock = {2026, 12, 15, 9, 30, 5, 0};
    EXPECT_TRUE(b.login());
    EXPECT_TRUE(b.loop.runUntil([&] { return main().Icon_get.enabled(); }, 3s));
    dir = fs::path(b.host.data) / "test-files";
    fs::create_directories(dir);
  }
  TMain& main() { return *b.main; }
  ConfigView& view() { return b.main->config; }
  std::vector<std::string> backups() const {
    return ListBackups((fs::path(b.host.data) / "backups").string());
  }
  // Saves the window's configuration under `name` in dir.
  std::string save(const char* name) {
    const std::string file = (dir / name).string();
    b.host.fileAnswers = {file};
    main().SpeedButton1.Click();
    return file;
  }
  void compareWith(const std::string& file) {
    b.host.fileAnswers = {file};
    b.host.messages.clear();
    main().ClearOutcomes();
    main().Porownaj1.Click();
  }

  test::MainBench b;
  fs::path dir;
};

TEST_F(SafetyTest, ACleanWriteVerifiesInBothPhasesAndSaysSo) {
  std::vector<std::string> captions;
  main().FormProgres.Label_Bar.observe([&](const Control& c) { captions.push_back(c.text()); });
  view().phones[0].number.TypeText("+48600100200");
  main().Icon_put.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  EXPECT_TRUE(main().TransferReport().verified);
  EXPECT_TRUE(main().TransferReport().differences.empty());
  EXPECT_EQ(captions, (std::vector<std::string>{"Wysyłam konfiguracje do nadajnika",
                                                "Sprawdzam zapis: odczyt z nadajnika"}));
  // Every parameter written, then every one read back, and the controls keep their values.
  EXPECT_EQ(b.port.sentFramesWithCode(85).size(), 1u);
  EXPECT_EQ(b.port.sentFramesWithCode(84).size(), 1u);
  EXPECT_EQ(view().phones[0].number.text(), "+48600100200");
  EXPECT_EQ(main().PasekStanu.text(), "Zapis sprawdzony: KX-5 przechowuje zapisaną konfigurację");
  EXPECT_TRUE(b.host.messages.empty());
  EXPECT_FALSE(main().FormProgres.visible());
  EXPECT_TRUE(main().Icon_put.enabled());
}

TEST_F(SafetyTest, AParameterStoredWronglyFailsTheVerifyWithItsFieldNamedAndMarked) {
  struct Case {
    std::uint8_t readCode;
    const char* field;
    const char* control;
    const char* note;
  } cases[] = {
      {8, "Phone1", "Edit_Tel1", "W KX-5: X48600100200"},
      // Bit 0 of the output modes: the last box, BoxOut4Mono, left clear in the window.
      {50, "OptionsRecord.OutputModes", "BoxOut4Mono", "W KX-5: zaznaczone"},
      {70, "TempSettings.TempMin", "Edit_T1Min", "W KX-5: 131"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    b.device.faults.corruptOnWrite = c.readCode;
    b.host.messages.clear();
    view().phones[0].number.setText("+48600100200");
    main().Zapisz1.Click();
    EXPECT_EQ(main().TransferReport().outcome, Outcome::Differs);
    ASSERT_EQ(main().TransferReport().differences.size(), 1u);
    EXPECT_EQ(main().TransferReport().differences[0].field, c.field);
    const Control& marked = view().control(c.control);
    EXPECT_EQ(marked.differenceNote(), c.note);
    // The mark is apart from the colour: the control keeps its confirmed colour.
    EXPECT_FALSE(marked.color() == clRed);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Warning);
    EXPECT_NE(b.host.messages[0].text.find(std::string(c.field) + ": "), std::string::npos);
    EXPECT_TRUE(main().PasekStanu.text().empty());
    EXPECT_TRUE(main().LoggedIn());
  }
  // A clean write clears the marks of the last one.
  b.device.faults.corruptOnWrite.reset();
  main().Zapisz1.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  for (const Control* c : main().controls()) EXPECT_TRUE(c->differenceNote().empty()) << c->name();
}

TEST_F(SafetyTest, TheVerifyIsASettingThatCanBeSwitchedOff) {
  EXPECT_TRUE(main().Weryfikacja1.checked());
  main().Weryfikacja1.Click();
  EXPECT_FALSE(main().Weryfikacja1.checked());
  EXPECT_EQ(b.settings.value(setting::kVerifyWrites), "0");
  b.device.faults.corruptOnWrite = 8;
  main().Zapisz1.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  EXPECT_FALSE(main().TransferReport().verified);
  EXPECT_TRUE(b.port.sentFramesWithCode(84).empty());
  // The next window starts as this one left it.
  TMain next(Services{b.loop, b.port, b.host, b.settings, b.ports});
  EXPECT_FALSE(next.Weryfikacja1.checked());
}

TEST_F(SafetyTest, TheWindowComparedWithAFileMarksAndListsTheDifferences) {
  view().inputRows[0].off.setText("Drzwi zamknięte");
  const std::string same = save("same.ncf");
  view().inputRows[0].off.setText("Drzwi otwarte");
  view().control("BoxIN3S2").setChecked(true);
  view().control("IleTest").setText("12");

  compareWith(same);
  EXPECT_EQ(main().Outcomes().Last(), Outcome::Differs);
  std::vector<std::string> fields;
  for (const auto& d : main().LastComparison()) fields.push_back(d.field);
  EXPECT_EQ(fields,
            (std::vector<std::string>{"In1OffText", "NotifyMatrix.VoiceIN3", "OptionsRecord.AutoTestHours"}));
  EXPECT_EQ(view().inputRows[0].off.differenceNote(), "W pliku: Drzwi zamknięte");
  EXPECT_EQ(view().control("BoxIN3S2").differenceNote(), "W pliku: niezaznaczone");
  EXPECT_TRUE(view().control("BoxIN3T2").differenceNote().empty());
  EXPECT_EQ(view().IleTest.differenceNote(), "W pliku: 24");
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_NE(b.host.messages[0].text.find("In1OffText: Drzwi otwarte | Drzwi zamknięte"), std::string::npos);

  // Opened from the file, the window equals it: no marks, and the status bar says so.
  b.host.fileAnswers = {same};
  main().Odczyt1.Click();
  compareWith(same);
  EXPECT_EQ(main().Outcomes().Last(), Outcome::Done);
  EXPECT_TRUE(main().LastComparison().empty());
  for (const Control* c : main().controls()) EXPECT_TRUE(c->differenceNote().empty()) << c->name();
  EXPECT_EQ(main().PasekStanu.text(), "Wartości w oknie zgodne z plikiem same.ncf");

  // A damaged file compares with nothing.
  std::ofstream(dir / "bad.ncf", std::ios::binary) << "tcf garbage";
  compareWith((dir / "bad.ncf").string());
  EXPECT_EQ(main().Outcomes().Last(), Outcome::BadFile);
  EXPECT_FALSE(b.host.messages.empty());
}

TEST_F(SafetyTest, EveryWholeReadLeavesABackupAndTheFolderKeepsTheNewest) {
  b.device.parameters[8] = toBytes("+48111222333");
  main().Pobierz1.Click();
  main().Icon_get.Click();
  const auto kept = backups();
  ASSERT_EQ(kept,
            (std::vector<std::string>{"kx5_2026-12-15_09-30-05.ncf", "kx5_2026-12-15_09-30-05_02.ncf"}));
  EXPECT_EQ(main().TransferReport().backup, (fs::path(b.host.data) / "backups" / kept[1]).string());
  EXPECT_EQ(main().PasekStanu.text(),
            "Konfiguracja odczytana, kopia zapasowa: " + main().TransferReport().backup);
  std::string error;
  const auto values = LoadConfigFileValues(b.host, main().TransferReport().backup, error);
  ASSERT_TRUE(values) << error;
  EXPECT_EQ(FileParameters(*values), WindowParameters(view()));
  EXPECT_EQ(DecodeCp1250((*values)[3]), "+48111222333");

  // A read the device left unanswered keeps nothing.
  b.device.faults.silentAfter = 40;
  main().Pobierz1.Click();
  b.loop.runFor(60s);
  EXPECT_EQ(backups().size(), 2u);

  // The oldest go beyond 200; files of other names stay.
  const fs::path folder = fs::path(b.host.data) / "backups";
  std::ofstream(folder / "moja.ncf") << "x";
  for (int i = 0; i < 200; ++i) {
    b.host.clock.minute = 31 + i / 60;
    b.host.clock.second = i % 60;
    ASSERT_TRUE(KeepBackup(b.host, Bytes{1, 2, 3}, error)) << error;
  }
  const auto rotated = backups();
  ASSERT_EQ(rotated.size(), kBackupsKept);
  EXPECT_EQ(rotated.front(), "kx5_2026-12-15_09-31-00.ncf");
  EXPECT_TRUE(fs::exists(folder / "moja.ncf"));

  main().Kopie1.Click();
  EXPECT_EQ(b.host.openedFolders, std::vector<std::string>{folder.string()});
}

TEST_F(SafetyTest, AFolderThatCannotHoldTheBackupIsReportedButTheReadStands) {
  b.host.data = (dir / "plik").string();
  std::ofstream(b.host.data) << "not a folder";
  main().Pobierz1.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  EXPECT_EQ(main().Outcomes().FirstFailure(), Outcome::WriteFailed);
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_NE(b.host.messages[0].text.find("Nie zapisano kopii zapasowej konfiguracji"), std::string::npos);
}

TEST_F(SafetyTest, AFirmwareUpdateOffersToKeepTheConfigurationFirst) {
  int windows = 0;
  b.host.onModal = [&](Form& form) {
    if (dynamic_cast<TFboot*>(&form)) ++windows;
  };
  b.host.answers = {MsgAnswer::Yes};
  main().ButtonFirmware.Click();
  EXPECT_EQ(b.host.texts().front(), kOfferBackup);
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_EQ(windows, 1);

  // The read fails: the update does not start.
  b.host.answers = {MsgAnswer::Yes};
  b.device.faults.silentAfter = 20;
  main().ButtonFirmware.Click();
  b.loop.runFor(60s);
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(backups().size(), 1u);
  EXPECT_EQ(b.host.texts().back(), "Nie zachowano konfiguracji: aktualizacja nie zostanie rozpoczęta");
}

}  // namespace
}  // namespace kx5
