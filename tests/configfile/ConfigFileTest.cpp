/*
 * Saves the configuration through the main window's own buttons into a scratch folder, opens it
 * again, and checks the bytes, the window and the messages. The format they pin down is a
 * three-byte tag, 57 fields in fixed order and a closing XOR byte; texts and the notification
 * matrix carry a length byte, the other fields are single bytes. File dialogs are answered from a
 * queue filled before the click. Tests of refusal compare a snapshot of the window from before and
 * after, because a bad file must be turned away before any control changes. A second bench serves
 * as a window that has not seen the values yet.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "config/ConfigFields.h"
#include "configfile/ConfigFile.h"
#include "configfile/FileTestTools.h"
#include "configfile/WindowSnapshot.h"
#include "platform/Cp1250.h"
#include "support/MainBench.h"

namespace kx5 {
namespace {

using test::MainBench;
using test::ReadWhole;
using test::WriteWhole;

// Starts the window without logging in, since saving and opening need no device. A test that needs
// the link logs in itself.
struct ConfigFileTest : ::testing::Test {
  ConfigFileTest() { b.start(); }
  TMain& main() { return *b.main; }
  ConfigView& view() { return b.main->config; }
  // The answer is queued before the click because the dialog runs inside it. The path is returned
  // even when the save fails, so callers that care must check the messages or the file.
  std::string Save(const std::string& name) {
    const std::string path = dir.file(name);
    b.host.fileAnswers.push_back(path);
    main().SpeedButton1.Click();
    return path;
  }
  void Open(const std::string& path) {
    b.host.fileAnswers.push_back(path);
    main().SpeedButton2.Click();
  }
  // Declared before the bench and therefore destroyed after it.
  test::ScratchDir dir;
  MainBench b;
};

TEST_F(ConfigFileTest, AnEmptyConfigurationIs77Bytes) {
  main().Edit_haslo.setText("");
  for (const FieldMeta& f : ConfigFields())
    if (f.kind == FieldKind::Text) view().control(f.control).setText("");
  // The 77 bytes are 3 for the tag, 25 empty texts, 1 + 16 for the matrix, 13 single bytes, 14
  // more empty texts, 4 temperature bytes and the check. An empty text still takes its length
  // byte.
  const Bytes file = ReadWhole(Save("empty.ncf"));
  Bytes expected = toBytes("tcf");
  expected.insert(expected.end(), 25, 0);
  // Unlike the empty texts around it, the matrix is written in full even with no box ticked.
  expected.push_back(16);
  expected.insert(expected.end(), 16, 0);
  // Four output times, two zeros, the 24 of IleTest, two bytes of option bits and four temperature
  // control indexes.
  for (std::uint8_t byte : {5, 5, 5, 5, 0, 0, 24, 0, 0, 0, 0, 0, 0}) expected.push_back(byte);
  expected.insert(expected.end(), 14, 0);
  // The correction, here zero, then the limits +2 and +8 with 128 added, then 60.
  for (std::uint8_t byte : {0x00, 130, 136, 60}) expected.push_back(byte);
  expected.push_back(XorCheck(expected.data(), expected.size()));
  EXPECT_EQ(file.size(), 77u);
  EXPECT_EQ(toHex(file), toHex(expected));
  // The last byte is the XOR of those before it, so XOR over the whole file gives zero.
  EXPECT_EQ(XorCheck(file.data(), file.size()), 0);
  EXPECT_EQ(XorCheck(reinterpret_cast<const std::uint8_t*>("tcf"), 3), 0x71);
  EXPECT_TRUE(b.host.messages.empty());
}

TEST_F(ConfigFileTest, FieldsTakeTheirPlacesAndPackings) {
  view().outputs[0].normallyClosed.setChecked(true);
  view().outputs[2].monostable.setChecked(true);
  view().BoxPotw.setChecked(true);
  view().outputs[3].normallyClosed.setChecked(true);
  view().BoxAutoTest.setChecked(true);
  view().outputs[1].tempControl.setItemIndex(3);
  view().TempCorrection = 0x85;
  view().outputs[1].time.setText("300");
  Bytes file = ReadWhole(Save("packed.ncf"));
  const auto parsed = ParseConfigFile(file.data(), file.size());
  ASSERT_TRUE(parsed);
  EXPECT_EQ((*parsed)[0], toBytes("9137"));
  EXPECT_EQ((*parsed)[2], toBytes("+48501200777"));
  // One byte is kept for a time, so 300 is saved as its low eight bits, 44.
  EXPECT_EQ((*parsed)[27], Bytes{300 & 0xFF});
  // The five boxes ticked above share two bytes, three bits here and two in the next. This packing
  // differs from the options record sent to the device.
  EXPECT_EQ((*parsed)[33], Bytes{0x40 | 0x02 | 0x01});
  EXPECT_EQ((*parsed)[34], Bytes{0x04 | 0x01});
  EXPECT_EQ((*parsed)[36], Bytes{3});
  EXPECT_EQ((*parsed)[39], toBytes("OK"));
  EXPECT_EQ((*parsed)[52], toBytes("?"));
  // The correction is saved in its stored form, sign bit and quarters: 0x85 is minus 5 quarters.
  EXPECT_EQ((*parsed)[53], Bytes{0x85});
  EXPECT_EQ((*parsed)[54], Bytes{130});
  EXPECT_EQ((*parsed)[55], Bytes{136});
  EXPECT_EQ((*parsed)[56], Bytes{60});
}

TEST_F(ConfigFileTest, SaveOpenAndSaveAgainGiveTheSameBytesAndMarkNothing) {
  view().phones[2].number.TypeText("+48600700800");
  view().inputRows[0].on.TypeText("Zalanie piwnicy");
  view().Combo_operator.PickItem(2);
  view().outputs[0].tempControl.TypeText("?");  // a typed text: saved as no item
  view().control("BoxT2S5").setChecked(true);
  view().outputs[1].monostable.setChecked(true);
  view().BoxPotw.setChecked(true);
  view().SpinButton1Up.Click();
  view().SpinButton3Down.Click();
  view().SpinButton4Down.Click();
  main().Edit_haslo.setText("4321");
  // The reference bytes that the save from the second window must reproduce.
  const Bytes first = ReadWhole(Save("a.ncf"));

  MainBench fresh;
  fresh.start();
  fresh.host.fileAnswers.push_back(dir.file("a.ncf"));
  fresh.main->SpeedButton2.Click();
  EXPECT_EQ(fresh.host.texts(), std::vector<std::string>{"Odczytano plik konfiguracji"});
  EXPECT_EQ(fresh.host.messages[0].icon, MsgIcon::Information);
  EXPECT_EQ(fresh.host.beeps.size(), 1u);
  ConfigView& opened = fresh.main->config;
  EXPECT_EQ(opened.phones[2].number.text(), "+48600700800");
  EXPECT_EQ(opened.Combo_operator.text(), "PLUS");
  EXPECT_EQ(opened.outputs[0].tempControl.itemIndex(), -1);
  EXPECT_TRUE(opened.control("BoxT2S5").checked());
  EXPECT_TRUE(opened.EditPotw.enabled());
  // One step up from the default +8; the correction below went one quarter down from zero, and
  // TempZapisz from 60 to 59.
  EXPECT_EQ(opened.Edit_T1Max.text(), "+9");
  EXPECT_EQ(opened.Edit_T1Korekta.text(), "-0,25");
  EXPECT_EQ(opened.TempZapisz.text(), "59");
  EXPECT_EQ(fresh.main->Edit_haslo.text(), "4321");
  EXPECT_EQ(opened.phones[2].number.color(), clRed);  // differs from what the fresh window showed

  fresh.host.fileAnswers.push_back(dir.file("b.ncf"));
  fresh.main->SpeedButton1.Click();
  EXPECT_EQ(ReadWhole(dir.file("b.ncf")), first);

  // Opening into the window that saved it changes nothing and marks nothing.
  const auto before = test::Snapshot(main());
  Open(dir.file("b.ncf"));
  EXPECT_EQ(test::Snapshot(main()), before);
  // Opened twice, so that a change which shows only on a repeated load is caught as well.
  Open(dir.file("b.ncf"));
  EXPECT_EQ(test::Snapshot(main()), before);
}

TEST_F(ConfigFileTest, EveryByteOfATextComesBackUnchanged) {
  // The device may send any byte from 0x20 up; files and writes give each one back.
  Bytes all;
  for (int c = 0x20; c <= 0xFF; ++c) all.push_back(static_cast<std::uint8_t>(c));
  // Eight fields of 28 bytes cover the 224 values from 0x20 to 0xFF, including those that code
  // page 1250 leaves unassigned.
  const char* fields[] = {"Edit_IN1A", "Edit_IN2A", "Edit_IN3A", "Edit_IN4A",
                          "Edit_IN5A", "Edit_IN1N", "Edit_IN2N", "Edit_IN3N"};
  std::vector<Bytes> parts;
  for (std::size_t i = 0; i < 8; ++i) {
    parts.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(i * 28),
                       all.begin() + static_cast<std::ptrdiff_t>(i * 28 + 28));
    const ConfigParameter* entry = nullptr;
    for (const auto& e : kConfigCatalogue)
      if (e.control == fields[i]) entry = &e;
    // Puts the bytes in as a device reply would, which needs no connection.
    view().ApplyParameterReply(entry->readCode, parts[i]);
    EXPECT_EQ(view().ParameterValue(*entry), parts[i]) << fields[i];
  }
  MainBench fresh;
  fresh.start();
  // Save runs in the fixture's window and returns the path that the fresh window is then told to
  // open.
  fresh.host.fileAnswers.push_back(Save("all.ncf"));
  fresh.main->SpeedButton2.Click();
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(fresh.main->config.control(fields[i]).text(), view().control(fields[i]).text());
    EXPECT_EQ(EncodeCp1250(fresh.main->config.control(fields[i]).text()), parts[i]) << fields[i];
  }
}

TEST_F(ConfigFileTest, ALoaderTellsWhatIsWrongInOrder) {
  Bytes good = ReadWhole(Save("good.ncf"));
  // Recomputes the closing byte, so that a case fails for its tag or size and not for its check.
  auto withCheck = [](Bytes bytes) {
    bytes.back() = XorCheck(bytes.data(), bytes.size() - 1);
    return bytes;
  };
  Bytes wrongTag = good;
  wrongTag[0] = 'x';
  Bytes wrongBoth = wrongTag;
  // The check byte is left stale on purpose. Asked for with tag "xcf", these bytes fail the check
  // alone; asked for with "tcf", they fail both.
  wrongBoth[5] ^= 0x10;
  const Bytes firmware{'n', 'f', 'r', 1, 2, 3, 0};
  // The tag is tested before the check, and both messages appear when both fail; a bad check also
  // beeps. The very short files XOR to zero, so they are refused for their format alone. The last
  // two cases lie on either side of the size limit.
  const struct {
    const char* name;
    Bytes bytes;
    const char* tag;
    bool ok;
    std::vector<std::string> messages;
    std::size_t beeps;
  } cases[] = {
      {"good", good, "tcf", true, {}, 0},
      {"wrong tag", withCheck(wrongTag), "tcf", false, {kBadFileFormat}, 0},
      {"wrong check", wrongBoth, "xcf", false, {kBadFileCheck}, 1},
      {"wrong both", wrongBoth, "tcf", false, {kBadFileFormat, kBadFileCheck}, 1},
      {"firmware", withCheck(firmware), "nfr", true, {}, 0},
      {"empty", {}, "tcf", false, {kBadFileFormat}, 0},
      {"one byte", {0}, "tcf", false, {kBadFileFormat}, 0},
      {"two bytes", {'t', 't'}, "tcf", false, {kBadFileFormat}, 0},
      {"too long", withCheck(Bytes(kFileImageSize + 1, 't')), "ttt", false, {kBadFileFormat}, 0},
      {"longest", withCheck(Bytes(kFileImageSize, 't')), "ttt", true, {}, 0},
  };
  for (const auto& c : cases) {
    MainBench fresh;
    const std::string path = dir.file("case.bin");
    WriteWhole(path, c.bytes);
    // Filler values that the loader must leave alone on failure: a refused file may change neither
    // the buffer nor the size.
    Bytes image(kFileImageSize, 0xEE);
    std::size_t size = 7;
    EXPECT_EQ(LoadAndCheckFile(fresh.host, path, c.tag, image, size), c.ok) << c.name;
    EXPECT_EQ(fresh.host.texts(), c.messages) << c.name;
    EXPECT_EQ(fresh.host.beeps.size(), c.beeps) << c.name;
    for (const auto& m : fresh.host.messages) EXPECT_EQ(m.icon, MsgIcon::Error);
    if (c.ok) {
      EXPECT_EQ(size, c.bytes.size());
      EXPECT_TRUE(std::equal(c.bytes.begin(), c.bytes.end(), image.begin())) << c.name;
    } else {
      EXPECT_EQ(size, 7u) << c.name;
      EXPECT_EQ(image, Bytes(kFileImageSize, 0xEE)) << c.name;
    }
  }
}

TEST_F(ConfigFileTest, AnyChangedByteAfterTheTagIsRefusedAndTheWindowKept) {
  const Bytes good = ReadWhole(Save("good.ncf"));
  // Makes the window differ from the file, so that even a partly loaded file would change the
  // snapshot.
  view().phones[0].number.TypeText("+48500");
  const auto before = test::Snapshot(main());
  const std::string path = dir.file("bad.ncf");
  // Starts after the tag, because a changed tag gives a different message, and runs through the
  // check byte itself. Changing a single byte always upsets an XOR, so none of these can slip
  // through.
  for (std::size_t at = 3; at < good.size(); ++at) {
    Bytes bad = good;
    bad[at] ^= 0x5A;
    WriteWhole(path, bad);
    b.host.messages.clear();
    Open(path);
    EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Bląd CRC pliku konfiguracji"}) << at;
  }
  EXPECT_EQ(test::Snapshot(main()), before);
}

TEST_F(ConfigFileTest, FilesThatCannotBeDecodedAreRefusedBeforeAnythingChanges) {
  const Bytes good = ReadWhole(Save("good.ncf"));
  // Appends a correct check byte, so that each refusal below comes from decoding the fields and
  // not from the check.
  auto sealed = [](Bytes bytes) {
    bytes.push_back(XorCheck(bytes.data(), bytes.size()));
    return bytes;
  };
  Bytes body(good.begin(), good.end() - 1);
  auto fields = *ParseConfigFile(good.data(), good.size());
  // Field 25 is the matrix. BuildConfigFile adds its own check byte, which is taken off again
  // because sealed() supplies one.
  fields[25].resize(15);
  Bytes shortMatrix = BuildConfigFile(fields);
  shortMatrix.pop_back();
  Bytes overlong = body;
  // Byte 3 is the length of the first field, directly after the tag.
  overlong[3] = 200;  // the password runs past the end
  // A byte after the last field is no field: the next save would lose it.
  Bytes longer = body;
  longer.push_back(0x42);
  const std::pair<const char*, Bytes> cases[] = {
      {"tag only", sealed(toBytes("tcf"))},
      {"cut after the matrix", sealed(Bytes(body.begin(), body.begin() + 60))},
      {"last byte field missing", sealed(Bytes(body.begin(), body.end() - 1))},
      {"matrix of 15 bytes", sealed(shortMatrix)},
      {"string past the end", sealed(overlong)},
      {"a byte after the last field", sealed(longer)},
  };
  // An unsaved edit that opening any of these files must not disturb.
  view().inputRows[3].off.TypeText("x");
  const auto before = test::Snapshot(main());
  for (const auto& [name, bytes] : cases) {
    WriteWhole(dir.file("odd.ncf"), bytes);
    b.host.messages.clear();
    Open(dir.file("odd.ncf"));
    EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Zly format pliku"}) << name;
    EXPECT_EQ(test::Snapshot(main()), before) << name;
  }
}

TEST_F(ConfigFileTest, AMatrixLongerThanSixteenBytesOpensWithItsFirstSixteen) {
  // The boxes hold 16 bytes and nothing else; what follows them in a longer matrix is no setting.
  const Bytes good = ReadWhole(Save("good.ncf"));
  auto fields = *ParseConfigFile(good.data(), good.size());
  Bytes matrix(16, 0);
  matrix[0] = 0xA0;
  matrix[15] = 0x01;
  fields[25] = matrix;
  // Twenty bytes in all, with the surplus set to 0xFF so that it would be noticed if it reached
  // the boxes.
  fields[25].insert(fields[25].end(), {0xFF, 0xFF, 0xFF, 0xFF});
  WriteWhole(dir.file("long.ncf"), BuildConfigFile(fields));
  Open(dir.file("long.ncf"));
  EXPECT_EQ(b.host.texts(), std::vector<std::string>{"Odczytano plik konfiguracji"});
  EXPECT_EQ(view().EncodeNotifyMatrix(), matrix);
  // Saving again writes sixteen bytes, so the surplus is gone from the new file.
  fields[25] = matrix;
  EXPECT_EQ(ReadWhole(Save("again.ncf")), BuildConfigFile(fields));
}

TEST_F(ConfigFileTest, OpeningSelectsTheOperatorByTheExactNumber) {
  // The whole number must match: one digit more at the end gives "inny", as does an empty number.
  // Unlike in a device reply, no closing zero is needed here.
  const std::pair<const char*, const char*> cases[] = {
      {"+48601000310", "PLUS"}, {"+48601000311", "inny"}, {"", "inny"}, {"+48790998250", "PLAY"}};
  for (auto [number, item] : cases) {
    view().Edit_operator.setText(number);
    view().Combo_operator.setItemIndex(0);
    const std::string path = Save("op.ncf");
    // Moves the selection away from what it was at the save, so that the item found afterwards is
    // the one chosen by opening.
    view().Combo_operator.setItemIndex(1);
    Open(path);
    EXPECT_EQ(view().Combo_operator.text(), item) << number;
  }
}

TEST_F(ConfigFileTest, DialogsKeepTheirFoldersFiltersAndCancels) {
  // A log save, here cancelled, leaves the shared save dialog's filter at "*.ncf".
  ASSERT_TRUE(b.login());
  // An empty answer cancels the dialog.
  b.host.fileAnswers.push_back("");
  main().log.ButtonZapisz.Click();
  ASSERT_EQ(main().SharedSaveDialog().filter, "*.ncf");
  // Forgets the log dialog, so that the indexes below count configuration dialogs only.
  b.host.dialogs.clear();
  b.host.messages.clear();
  b.host.fileAnswers.push_back("");
  main().Zapis1.Click();
  ASSERT_EQ(b.host.dialogs.size(), 1u);
  EXPECT_EQ(b.host.dialogs[0].kind, FileDialog::Kind::Save);
  EXPECT_EQ(b.host.dialogs[0].filter, "*.ncf");
  EXPECT_EQ(b.host.dialogs[0].defaultExt, "ncf");
  EXPECT_EQ(b.host.dialogs[0].initialDir, b.host.documents);
  EXPECT_EQ(b.host.dialogs[0].fileName, "konfiguracja.ncf");
  b.host.fileAnswers.push_back("");
  const auto before = test::Snapshot(main());
  main().Odczyt1.Click();
  ASSERT_EQ(b.host.dialogs.size(), 2u);
  EXPECT_EQ(b.host.dialogs[1].kind, FileDialog::Kind::Open);
  EXPECT_EQ(b.host.dialogs[1].filter, "Plik konfiguracji KX-5|*.ncf");
  EXPECT_EQ(b.host.dialogs[1].initialDir, b.host.documents);
  EXPECT_EQ(b.host.dialogs[1].fileName, "");
  EXPECT_TRUE(b.host.messages.empty());
  // A cancelled save and a cancelled open both end without a message and leave the window as it
  // was.
  EXPECT_EQ(test::Snapshot(main()), before);
}

TEST_F(ConfigFileTest, ASaveThatCannotWriteSaysSoAndKeepsTheOldFile) {
  // A number field that holds no number stops the save before the dialog.
  view().IleTest.setText("");
  // No answer is queued, because the field is checked before the dialog would ask for a name.
  main().SpeedButton1.Click();
  EXPECT_TRUE(b.host.dialogs.empty());
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
  view().IleTest.setText("24");

  b.host.messages.clear();
  Save("missing-folder/x.ncf");
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
  // The message has to name the file that could not be written.
  EXPECT_NE(b.host.messages[0].text.find("x.ncf"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing-folder/x.ncf")));

  // A name taken by a folder: the write fails and what is there stays.
  std::filesystem::create_directory(dir.file("taken.ncf"));
  // The file inside shows afterwards that the folder was neither emptied nor replaced.
  WriteWhole(dir.file("taken.ncf/inside"), toBytes("keep"));
  b.host.messages.clear();
  Save("taken.ncf");
  EXPECT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(ReadWhole(dir.file("taken.ncf/inside")), toBytes("keep"));
  // A failed save must not leave a temporary file beside its target either.
  for (const auto& entry : std::filesystem::directory_iterator(dir.file("")))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
        << "left behind: " << entry.path();

  // An existing file is replaced whole.
  WriteWhole(dir.file("old.ncf"), Bytes(1000, 0x55));
  b.host.messages.clear();
  // The old file was ten times as long, so writing over its start without cutting the rest would
  // leave 1000 bytes.
  const Bytes saved = ReadWhole(Save("old.ncf"));
  EXPECT_TRUE(b.host.messages.empty());
  EXPECT_EQ(saved.size(), 100u);  // 77 and the default texts
}

TEST_F(ConfigFileTest, AFileThatCannotBeOpenedIsReported) {
  // Opening a missing file gives one error message instead of passing silently.
  Open(dir.file("nowhere.ncf"));
  ASSERT_EQ(b.host.messages.size(), 1u);
  EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
}

#ifndef _WIN32
// A FIFO without a writer would block the read for ever; a folder or a device
// is no configuration either. Each is refused before any read. (FIFOs and /dev/null: POSIX.)
TEST_F(ConfigFileTest, OnlyRegularFilesAreRead) {
  // Without the check for a regular file, opening this would wait for a writer and the test would
  // hang instead of failing.
  ASSERT_EQ(::mkfifo(dir.file("fifo.ncf").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder.ncf"));
  const auto before = test::Snapshot(main());
  for (const std::string& path : {dir.file("fifo.ncf"), dir.file("folder.ncf"), std::string("/dev/null")}) {
    // Adds the path to any failure message, since the three cases share the same checks.
    SCOPED_TRACE(path);
    b.host.messages.clear();
    Open(path);
    ASSERT_EQ(b.host.messages.size(), 1u);
    EXPECT_EQ(b.host.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(b.host.messages[0].text, "Nie można otworzyć pliku " + path + ": to nie jest zwykły plik");
    EXPECT_EQ(test::Snapshot(main()), before);
  }
}
#endif

}  // namespace
}  // namespace kx5
