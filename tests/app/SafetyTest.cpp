// The verify after a write, the comparison with a file and the backups, on the virtual clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/ServiceReport.h"
#include "app/TFboot.h"
#include "configfile/ConfigFile.h"
#include "link/Commands.h"
#include "platform/Cp1250.h"
#include "services/Backups.h"
#include "services/ConfigImage.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Fixture for a window that is already logged in and has its configuration buttons enabled. The
// files a test makes go to `dir`, beside the backups folder and not inside it, so saving or
// comparing a file never changes what backups() lists.
struct SafetyTest : ::testing::Test, test::LoggedInMain {
  // The host's clock stands at this moment while the virtual loop runs on, and that is why the
  // tests can spell out backup names: a read made now is kept as kx5_2026-12-15_09-30-05.ncf.
  SafetyTest() : LoggedInMain(LocalDateTime{2026, 12, 15, 9, 30, 5, 0}) {
    // The login enables the configuration buttons a little later, so a click made at once would
    // find them off. An EXPECT is used because gtest's ASSERT macros return from the function and
    // cannot stand in a constructor.
    EXPECT_TRUE(b.loop.runUntil([&] { return main().Icon_get.enabled(); }, 3s));
    dir = fs::path(b.host.data) / "test-files";
    fs::create_directories(dir);
  }
  ConfigView& view() { return b.main->config; }
  std::vector<std::string> backups() const {
    return ListBackups((fs::path(b.host.data) / "backups").string());
  }
  // Saves the window's configuration under `name` in dir.
  std::string save(const char* name) {
    const std::string file = (dir / name).string();
    // The file dialog takes its answer during the click, so the answer must be set before it.
    // compareWith() and the tests that open a file keep the same order.
    b.host.fileAnswers = {file};
    main().SpeedButton1.Click();
    return file;
  }
  // Messages and outcomes are emptied just before the click, so that what a test finds afterwards,
  // such as exactly one message or the last outcome, comes from this comparison and not from an
  // earlier step.
  void compareWith(const std::string& file) {
    b.host.fileAnswers = {file};
    b.host.messages.clear();
    main().ClearOutcomes();
    main().Porownaj1.Click();
  }

  fs::path dir;
};

TEST_F(SafetyTest, ACleanWriteVerifiesInBothPhasesAndSaysSo) {
  std::vector<std::string> captions;
  // The captions are gone once the click returns, so an observer collects them as they change. It
  // must be in place before the write starts; comparing the whole vector later checks the order of
  // the two phases as well as their texts.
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
  // One frame for the last read code means that the read-back ran once and needed no repeat. It
  // also shows that no copy was read before the write, because that would have asked for 84 a
  // second time.
  EXPECT_EQ(b.port.sentFramesWithCode(84).size(), 1u);
  EXPECT_EQ(view().phones[0].number.text(), "+48600100200");
  EXPECT_EQ(main().PasekStanu.text(), "Zapis sprawdzony: KX-5 przechowuje zapisaną konfigurację");
  // Nothing read since the login: a copy was offered first, and declined, so nothing was read before.
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{kOfferBackupBeforeWrite});
  // The verify is part of the transfer, so the progress window closes and the write button comes
  // back only after the read-back has ended as well.
  EXPECT_FALSE(main().FormProgres.visible());
  EXPECT_TRUE(main().Icon_put.enabled());
}

// For each case the simulated device spoils one parameter as it stores it. The one wrong field
// must then appear in the report, as a note and red colour on its control, in the warning and in
// the status bar. The three cases cover a text, a single bit shown as a checkbox and a number.
TEST_F(SafetyTest, AParameterStoredWronglyFailsTheVerifyWithItsFieldNamedAndMarked) {
  struct Case {
    std::uint8_t readCode;
    const char* field;
    const char* label;  // as the message names it
    const char* control;
    const char* note;
  } cases[] = {
      {8, "Phone1", "Telefon 1", "Edit_Tel1", "W KX-5: X48600100200"},
      // Bit 0 of the output modes: the last box, BoxOut4Mono, left clear in the window.
      {50, "OptionsRecord.Out4Mono", "OUT4 M/B", "BoxOut4Mono", "W KX-5: zaznaczone"},
      {70, "TempSettings.TempMin", "MIN", "Edit_T1Min", "W KX-5: +3"},
  };
  main().Pobierz1.Click();  // read since the login: no copy is offered
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Every pass writes the whole configuration again, so the parameter spoiled in the pass before
    // is now stored correctly. That leaves exactly one difference per pass, although all the
    // passes share one device.
    b.device.faults.corruptOnWrite = c.readCode;
    b.host.messages.clear();
    view().phones[0].number.setText("+48600100200");
    main().Zapisz1.Click();
    EXPECT_EQ(main().TransferReport().outcome, Outcome::Differs);
    // This has to stop the test when it fails, because the next line reads element 0. More than
    // one entry would mean that a mark of the previous case had survived.
    ASSERT_EQ(main().TransferReport().differences.size(), 1u);
    EXPECT_EQ(main().TransferReport().differences[0].field, c.field);
    const Control& marked = view().control(c.control);
    EXPECT_EQ(marked.differenceNote(), c.note);
    // Never in a confirmed colour: red, as every value the device does not hold.
    EXPECT_TRUE(marked.color() == clRed);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Warning);
    // The message names the field by its label in the window, such as "Telefon 1: ", while the
    // report uses the key, such as Phone1. The colon and space are searched for too, so that a
    // longer label with the same beginning does not match.
    EXPECT_NE(b.host.messages[0].text.find(std::string(c.label) + ": "), std::string::npos)
        << b.host.messages[0].text;
    EXPECT_EQ(
        main().PasekStanu.text(),
        "Po zapisie KX-5 przechowuje inne wartości: 1 pole (na czerwono, wartość z KX-5 w podpowiedzi)");
    // A difference is a finding and not a failure of the link, so the session stays open and the
    // user can write again.
    EXPECT_TRUE(main().LoggedIn());
  }
  // A clean write clears the marks of the last one, and confirms the fields again.
  b.device.faults.corruptOnWrite.reset();
  // The fault is off, so this write stores all three spoiled parameters correctly. The two loops
  // after it check that notes are gone from all controls and that the red is gone from the three
  // that had it.
  main().Zapisz1.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  for (const Control* c : main().controls()) EXPECT_TRUE(c->differenceNote().empty()) << c->name();
  for (const Case& c : cases) EXPECT_FALSE(view().control(c.control).color() == clRed) << c.control;
}

// A read-back that cannot complete is named as the read-back, with its parameter,
// never as a write: every write step was confirmed.
TEST(SafetyReadBackTest, AReadBackThatCannotCompleteNamesItselfAndTheParameter) {
  using Step = TMain::ConfigTransferReport::Step;
  struct Case {
    std::uint8_t code;
    bool shortReply;  // answered, but one byte short
    const char* text;
    Outcome outcome;
    bool loggedIn, portOpen;
  } cases[] = {
      {4, false, "Odczyt kontrolny po zapisie przerwany: brak odpowiedzi na odczyt parametru 4 (SimPin).",
       Outcome::NoAnswer, false, false},
      {50, false,
       "Odczyt kontrolny po zapisie przerwany: brak odpowiedzi na odczyt parametru 50 (OptionsRecord).",
       Outcome::NoAnswer, false, false},
      // The request engine is silent about parameter 80 and leaves the port open; the read-back is not.
      {80, false,
       "Odczyt kontrolny po zapisie przerwany: brak odpowiedzi na odczyt parametru 80 (StatusQueryText).",
       Outcome::NoAnswer, false, true},
      {50, true,
       "Odczyt kontrolny po zapisie: niepełna odpowiedź na odczyt parametru 50 (OptionsRecord); tego "
       "parametru nie sprawdzono.",
       Outcome::Incomplete, true, true},
  };
  // Each case builds its own bench, because an unanswered read ends the session, and in two of the
  // cases it closes the port too. A shared bench would carry that into the next case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::MainBench b;
    b.start();
    ASSERT_TRUE(b.login());
    ASSERT_TRUE(b.loop.runUntil([&] { return b.main->Icon_get.enabled(); }, 3s));
    b.main->Pobierz1.Click();  // read since the login: no copy is offered
    if (c.shortReply) {
      // This handler answers in place of the stored value, with 12 bytes where the parameter needs
      // 13. It is installed after the first read, which must succeed so that no copy is offered
      // before the write.
      b.device.Register(c.code, [&b, code = c.code](const Bytes&) { b.device.Reply(code, Bytes(12, 0)); });
    } else {
      // Three is the number of times a request is sent before it is given up, so ignoring three
      // leaves the read unanswered; with two, the third attempt would succeed. The fault is set
      // after the first read, or that read would use it up.
      b.device.faults.ignoreFirst[c.code] = 3;
    }
    b.host.messages.clear();
    b.main->Zapisz1.Click();
    b.loop.runFor(1s);

    // One frame for each write code shows that every write step was confirmed at the first
    // attempt, so the failure can belong only to the read-back.
    for (const auto& e : kConfigCatalogue) EXPECT_EQ(b.port.sentFramesWithCode(e.writeCode).size(), 1u);
    const auto& report = b.main->TransferReport();
    EXPECT_EQ(report.outcome, c.outcome);
    EXPECT_EQ(b.main->Outcomes().Last(), c.outcome);
    EXPECT_EQ(report.step, Step::ReadBack);
    // The report keeps two kinds of failure apart: `incomplete` lists parameters whose reply was
    // too short, while `unanswered` points to the one parameter that got no reply. The transfer
    // goes on after a short reply and stops after a missing one, which is why only the short reply
    // leaves the user logged in.
    if (c.shortReply) {
      ASSERT_EQ(report.incomplete.size(), 1u);
      EXPECT_EQ(report.incomplete[0]->readCode, c.code);
      EXPECT_TRUE(report.differences.empty()) << "a value that did not come is no difference";
    } else {
      ASSERT_NE(report.unanswered, nullptr);
      EXPECT_EQ(report.unanswered->readCode, c.code);
    }
    ASSERT_FALSE(b.host.messages.empty());
    const std::string& said = b.host.messages.back().text;
    // Finding the text at position 0 means that the message begins with it; what follows may vary.
    // The next check makes sure that nothing in the message blames a write.
    EXPECT_EQ(said.rfind(c.text, 0), 0u) << said;
    EXPECT_EQ(said.find("zapis parametru"), std::string::npos) << said;
    // The engine's own message comes first where it speaks; for parameter 80 it does not.
    EXPECT_EQ(b.host.messages.size(), c.code == 80 || c.shortReply ? 1u : 2u);
    EXPECT_EQ(b.main->LoggedIn(), c.loggedIn);
    EXPECT_EQ(b.port.isOpen(), c.portOpen);
    EXPECT_FALSE(b.main->FormProgres.visible());
  }
}

TEST_F(SafetyTest, TheVerifyIsASettingThatCanBeSwitchedOff) {
  EXPECT_TRUE(main().Weryfikacja1.checked());
  main().Weryfikacja1.Click();
  EXPECT_FALSE(main().Weryfikacja1.checked());
  EXPECT_EQ(b.settings.value(setting::kVerifyWrites), "0");
  // The device spoils the first telephone on purpose. With the verify off the outcome is still
  // Done, which shows that nothing was compared.
  b.device.faults.corruptOnWrite = 8;
  main().Zapisz1.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  EXPECT_FALSE(main().TransferReport().verified);
  EXPECT_TRUE(b.port.sentFramesWithCode(84).empty());
  // The next window starts as this one left it.
  TMain next(WindowServices{b.loop, b.port, b.host, b.settings, b.ports});
  EXPECT_FALSE(next.Weryfikacja1.checked());
}

// The window is saved, three controls are changed and the window is compared with the saved file,
// so the expected differences are exactly those three edits. The notes show the value in the file,
// while the message shows the window's value first and the file's second.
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
  EXPECT_EQ(fields, (std::vector<std::string>{"In1OffText", "NotifyMatrix.VoiceIN3.Phone2",
                                              "OptionsRecord.AutoTestHours"}));
  EXPECT_EQ(view().inputRows[0].off.differenceNote(), "W pliku: Drzwi zamknięte");
  EXPECT_EQ(view().control("BoxIN3S2").differenceNote(), "W pliku: niezaznaczone");
  // The box next to the changed one belongs to the same NotifyMatrix parameter but was left alone.
  // Marks go by single field, so it must stay unmarked.
  EXPECT_TRUE(view().control("BoxIN3T2").differenceNote().empty());
  EXPECT_EQ(view().IleTest.differenceNote(), "W pliku: 24");
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_NE(b.host.messages[0].text.find("IN1 Wejście Wyłączone: Drzwi otwarte | Drzwi zamknięte"),
            std::string::npos)
      << b.host.messages[0].text;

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
  // The stream above is a temporary that closes at the end of its statement, so the damaged file
  // is complete on disk before the comparison opens it.
  compareWith((dir / "bad.ncf").string());
  EXPECT_EQ(main().Outcomes().Last(), Outcome::BadFile);
  EXPECT_FALSE(b.host.messages.empty());
}

// The comparison's dialog says what it is for and an empty value is named; its marks go by
// "Usuń zaznaczenie różnic", by a read and by opening a file.
TEST_F(SafetyTest, AComparisonsMarksGoByTheMenuAReadOrAnOpen) {
  const std::string file = save("file.ncf");  // the fifth telephone empty
  Control& phone = view().phones[4].number;
  const struct {
    const char* how;
    std::function<void()> clear;
  } cases[] = {
      {"menu", [&] { main().UsunZaznaczenia1.Click(); }},
      {"read", [&] { main().Icon_get.Click(); }},
      {"open",
       [&] {
         b.host.fileAnswers = {file};
         main().Odczyt1.Click();
       }},
  };
  for (const auto& c : cases) {
    // The value is typed again in each pass because a read and an opened file both replace it.
    // Without this the next comparison would find no difference, and there would be no mark to
    // clear.
    phone.setText("+48222333444");
    compareWith(file);
    ASSERT_EQ(main().Outcomes().Last(), Outcome::Differs) << c.how;
    EXPECT_EQ(b.host.dialogs.back().title, "Porównaj z plikiem");
    EXPECT_EQ(phone.differenceNote(), "W pliku: (pusty)");
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_NE(b.host.messages[0].text.find("Telefon 5: +48222333444 | (pusty)\n"), std::string::npos)
        << b.host.messages[0].text;
    EXPECT_NE(main().PasekStanu.text().find("file.ncf: pola o innych wartościach mają niebieską ramkę"),
              std::string::npos)
        << main().PasekStanu.text();
    c.clear();
    for (const Control* control : main().controls())
      EXPECT_TRUE(control->differenceNote().empty()) << c.how << ": " << control->name();
  }
  // Opening a file: the system's own title again.
  EXPECT_TRUE(b.host.dialogs.back().title.empty());
}

// Follows the backups from a whole read, through an incomplete one that keeps nothing, to the
// limit on how many are kept.
TEST_F(SafetyTest, EveryWholeReadLeavesABackupAndTheFolderKeepsTheNewest) {
  b.device.parameters[8] = toBytes("+48111222333");
  main().Pobierz1.Click();
  main().Icon_get.Click();
  const auto kept = backups();
  // Both reads happen at the same clock second, so the second copy gets the suffix _02 and does
  // not overwrite the first. The check must stop the test on failure, because kept[1] is used
  // next.
  ASSERT_EQ(kept,
            (std::vector<std::string>{"kx5_2026-12-15_09-30-05.ncf", "kx5_2026-12-15_09-30-05_02.ncf"}));
  EXPECT_EQ(main().TransferReport().backup, (fs::path(b.host.data) / "backups" / kept[1]).string());
  EXPECT_EQ(main().PasekStanu.text(),
            "Konfiguracja odczytana, kopia zapasowa: " + main().TransferReport().backup);
  std::string error;
  const auto content = LoadConfigFile(b.host, main().TransferReport().backup, error);
  ASSERT_TRUE(content) << error;
  // The backup is loaded as an ordinary configuration file and must equal what the window shows.
  // The next line ties it to the value set in the device, so that two equal but empty
  // configurations would not pass.
  EXPECT_EQ(content->configuration, view().Take());
  EXPECT_EQ(content->configuration.phones[0], toBytes("+48111222333"));

  // A read the device left unanswered keeps nothing.
  b.device.faults.silentAfter = 40;
  main().Pobierz1.Click();
  // Gives the request that got no reply time to run through its repeats and give up before the
  // folder is counted.
  b.loop.runFor(60s);
  EXPECT_EQ(backups().size(), 2u);

  // The oldest go beyond 200; files of other names stay.
  const fs::path folder = fs::path(b.host.data) / "backups";
  std::ofstream(folder / "moja.ncf") << "x";
  for (int i = 0; i < 200; ++i) {
    // Gives 200 different names, one per second: i = 0 is 09:31:00, i = 60 is 09:32:00 and i = 199
    // is 09:34:19. With the two earlier copies that makes 202, so the two from 09:30:05 must go
    // and 09-31-00 becomes the oldest.
    b.host.clock.minute = 31 + i / 60;
    b.host.clock.second = i % 60;
    ASSERT_TRUE(KeepBackup(b.host, false, Bytes{1, 2, 3}, error)) << error;
  }
  const auto rotated = backups();
  ASSERT_EQ(rotated.size(), kBackupsKept);
  EXPECT_EQ(rotated.front(), "kx5_2026-12-15_09-31-00.ncf");
  EXPECT_TRUE(fs::exists(folder / "moja.ncf"));

  main().Kopie1.Click();
  EXPECT_EQ(b.host.openedFolders, std::vector<std::string>{folder.string()});
}

TEST_F(SafetyTest, AFolderThatCannotHoldTheBackupIsReportedByNameButTheReadStands) {
  // The data folder is now the path of a plain file, so no folder can be created below it and
  // keeping the backup fails with a reason from the system.
  b.host.data = (dir / "plik").string();
  std::ofstream(b.host.data) << "not a folder";
  main().Pobierz1.Click();
  EXPECT_EQ(main().TransferReport().outcome, Outcome::Done);
  // The read and the backup are recorded as separate outcomes: the transfer itself is Done, and
  // the failed copy still shows as the first failure of the run.
  EXPECT_EQ(main().Outcomes().FirstFailure(), Outcome::WriteFailed);
  EXPECT_TRUE(main().TransferReport().backup.empty());
  ASSERT_EQ(b.host.messages.size(), 1u);
  const std::string named =
      "Nie zapisano kopii zapasowej konfiguracji w folderze " + BackupFolder(b.host, false) + ": ";
  EXPECT_EQ(b.host.messages[0].text.rfind(named, 0), 0u) << b.host.messages[0].text;
  EXPECT_GT(b.host.messages[0].text.size(), named.size()) << "the system's reason follows";
  EXPECT_EQ(main().PasekStanu.text(), b.host.messages[0].text);

  // A host without a data folder says so.
  b.host.data.clear();
  b.host.messages.clear();
  main().Pobierz1.Click();
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{
                                "Nie zapisano kopii zapasowej konfiguracji: program nie ma folderu danych"});
}

TEST_F(SafetyTest, AFirmwareUpdateOffersToKeepTheConfigurationFirst) {
  int windows = 0;
  b.host.onModal = [&](Form& form) {
    // Other windows may be shown modally too, so only those that really are a TFboot are counted.
    // The count tells whether the update got as far as its window.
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

TEST_F(SafetyTest, AnUpdateDoesNotStartWhenTheBackupsFolderCannotHoldTheCopy) {
  int windows = 0;
  b.host.onModal = [&](Form& form) {
    if (dynamic_cast<TFboot*>(&form)) ++windows;
  };
  // A plain file takes the name of the backups folder, so the read succeeds but its copy cannot be
  // stored. An ordinary read stands in that case; an update must not start.
  std::ofstream(fs::path(b.host.data) / "backups") << "a file where the folder goes";
  b.host.answers = {MsgAnswer::Yes};
  main().ButtonFirmware.Click();
  EXPECT_EQ(windows, 0);
  EXPECT_TRUE(b.port.sentFramesWithCode(cmd::kRestart).empty());
  const auto said = b.host.texts();
  // The three messages are the offer, the failed backup with its folder, and the refusal to start.
  // Their number is asserted first because the checks below index them.
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(
      said[1].rfind(
          "Nie zapisano kopii zapasowej konfiguracji w folderze " + BackupFolder(b.host, false) + ": ", 0),
      0u)
      << said[1];
  EXPECT_EQ(said[2], "Nie zachowano konfiguracji: aktualizacja nie zostanie rozpoczęta");
}

// The chart's thresholds are what the device or the opened file holds, never what is being typed.
TEST_F(SafetyTest, TheChartsThresholdsAreTheHeldOnesNotTheTypedOnes) {
  // Asks for the chart's thresholds afresh at each call and turns both into one text that also
  // names their source, so a change of value or of source shows up as a different string.
  const auto shown = [&] {
    const auto t = WindowLogChart(main()).thresholds;
    return t ? ThresholdName(true, *t) + ", " + ThresholdName(false, *t) : std::string("none");
  };
  EXPECT_EQ(shown(), "none") << "nothing read yet";
  main().Pobierz1.Click();
  ASSERT_EQ(main().TransferReport().outcome, Outcome::Done);
  const std::string read = shown();
  EXPECT_NE(read.find(" z urządzenia"), std::string::npos) << read;
  view().SpinButton1UpClick();
  view().SpinButton1UpClick();
  view().SpinButton2DownClick();
  EXPECT_EQ(shown(), read) << "typed, neither written nor saved";
  // Saves the changed values, which the device does not have yet. The same file is opened at the
  // end, after the write, so by then file and device hold equal thresholds and only the named
  // source may differ.
  const std::string file = save("progi.ncf");
  EXPECT_EQ(shown(), read) << "saving a file changes nothing the device holds";
  main().Icon_put.Click();
  ASSERT_EQ(main().TransferReport().outcome, Outcome::Done);
  const std::string written = shown();
  EXPECT_NE(written, read);
  EXPECT_NE(written.find(" z urządzenia"), std::string::npos) << written;
  b.host.fileAnswers = {file};
  main().SpeedButton2.Click();
  std::string opened = written;
  const std::string device = " z urządzenia";
  // Both thresholds name their source, so two replacements are needed; the second search finds the
  // remaining one because the first is already changed. If a source were missing, find() would
  // return npos and replace() would throw, which also fails the test.
  for (int i = 0; i < 2; ++i) opened.replace(opened.find(device), device.size(), " z pliku");
  EXPECT_EQ(shown(), opened);
}

}  // namespace
}  // namespace kx5
