// The configuration as a value: its field table, its codecs both ways, and the
// bytes they give against those the window has always sent and written.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "config/ConfigCodec.h"
#include "configfile/ConfigFile.h"
#include "link/Frame.h"
#include "platform/Cp1250.h"

namespace kx5 {
namespace {

Bytes Fixture(const std::string& name) {
  std::ifstream in(std::string(KX5_CONFIG_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes WriteFrames(const ParameterImage& image) {
  Bytes out;
  for (std::size_t i = 0; i < image.size(); ++i) {
    const Bytes frame = BuildFrame(kConfigCatalogue[i].writeCode, image[i]);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

ConfigFileContent OpenFile(const Bytes& file) {
  const auto fields = ParseConfigFile(file.data(), file.size());
  EXPECT_TRUE(fields.has_value());
  return DecodeFileFields(fields.value_or(std::vector<Bytes>(kConfigFileFieldCount, Bytes(16, 0))));
}

TEST(ConfigFields, EveryFieldHasOneKeyOneLabelAndItsControl) {
  std::set<std::string> keys, labels, controls;
  for (const FieldMeta& f : ConfigFields()) {
    EXPECT_TRUE(keys.insert(f.key).second) << "key twice: " << f.key;
    EXPECT_TRUE(labels.insert(f.label).second) << "label twice: " << f.label;
    EXPECT_TRUE(controls.insert(f.control).second) << "control twice: " << f.control;
    const ConfigParameter* entry = FindParameter(f.device.readCode);
    ASSERT_NE(entry, nullptr) << f.key;
    EXPECT_EQ(f.kind == FieldKind::Text, entry->kind == ValueKind::Text) << f.key;
    if (f.kind == FieldKind::Text) {
      EXPECT_EQ(f.key, entry->parameter);
      EXPECT_EQ(f.control, entry->control);
      EXPECT_EQ(f.maxLength, entry->maxLength) << f.key;
    } else {
      EXPECT_LT(f.device.byte, RecordSize(entry->kind)) << f.key;
    }
    EXPECT_EQ(FindField(f.key), &f);
  }
  // Every parameter is carried, and every bit of every record that a read takes in has one field.
  for (const auto& entry : kConfigCatalogue) {
    const auto fields = FieldsOfParameter(entry.readCode);
    ASSERT_FALSE(fields.empty()) << entry.parameter;
    if (entry.kind == ValueKind::Text) {
      EXPECT_EQ(fields.size(), 1u) << entry.parameter;
      continue;
    }
    std::vector<int> bits(RecordSize(entry.kind), 0);
    for (const FieldMeta* f : fields) {
      EXPECT_EQ(bits[f->device.byte] & f->device.mask, 0) << f->key << " shares its bits";
      bits[f->device.byte] |= f->device.mask;
    }
    for (std::size_t byte = 0; byte < bits.size(); ++byte) {
      const bool flagsByte = entry.kind == ValueKind::OptionsRecord && byte == 7;
      EXPECT_EQ(bits[byte], flagsByte ? 0x03 : 0xFF) << entry.parameter << " byte " << byte;
    }
  }
}

// The grids the window and the report lay out: each cell once, and the field's
// label names its row, its column and its grid, so that a message is read alone.
TEST(ConfigFields, EachGridHasEveryCellOnceAndItsLabelsNameTheCell) {
  std::set<std::tuple<FieldGroup, std::string, std::string, std::string>> cells;
  std::map<std::pair<FieldGroup, std::string>, std::pair<std::set<std::string>, std::set<std::string>>> grids;
  for (const FieldMeta& f : ConfigFields()) {
    if (f.row.empty()) {
      EXPECT_TRUE(f.column.empty() && f.grid.empty()) << f.key;
      continue;
    }
    EXPECT_TRUE(cells.insert({f.group, f.grid, f.row, f.column}).second) << "cell twice: " << f.key;
    for (const std::string& part : {f.grid, f.row, f.column})
      EXPECT_NE(f.label.find(part), std::string::npos) << f.label << " does not name " << part;
    auto& [rows, columns] = grids[{f.group, f.grid}];
    rows.insert(f.row);
    columns.insert(f.column);
  }
  for (const auto& [grid, axes] : grids)
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                            [&](const auto& cell) {
                              return std::get<0>(cell) == grid.first && std::get<1>(cell) == grid.second;
                            }),
              static_cast<long>(axes.first.size() * axes.second.size()))
        << grid.second << ": a grid with a hole";
}

// Values a field of each kind may hold, its edges included.
std::vector<FieldValue> Samples(const FieldMeta& f) {
  switch (f.kind) {
    case FieldKind::Text: {
      Bytes longest = *EncodeCp1250("Zażółć gęślą jaźń ĄĘŁŃÓŚŹŻ 0123456789");
      longest.resize(static_cast<std::size_t>(f.maxLength));
      return {{{}, 0}, {longest, 0}, {{0x81, 0x98, 0xFF}, 0}};
    }
    case FieldKind::Flag:
      return {{{}, 0}, {{}, 1}};
    case FieldKind::Choice:
      return {{{}, 0}, {{}, 1}, {{}, 3}, {{}, -1}};
    default:
      return {{{}, 0}, {{}, 7}, {{}, 128}, {{}, 200}, {{}, 255}};
  }
}

// Each field through a device record and through a file, against a base whose
// other fields differ: the field comes back exactly, and nothing else moves.
TEST(ConfigCodec, EveryFieldRoundTripsThroughTheDeviceAndTheFile) {
  Configuration base = StartConfiguration("1234");
  base.phones[2] = toBytes("+48600100200");
  base.notify[3][1][4] = true;
  base.outputs[1].tempControl.reset();
  for (const FieldMeta& f : ConfigFields()) {
    const ConfigParameter& entry = *FindParameter(f.device.readCode);
    for (const FieldValue& value : Samples(f)) {
      Configuration sent = base;
      f.set(sent, value);
      ASSERT_EQ(f.get(sent), value) << f.key;

      Configuration read = StartConfiguration("0000");
      ASSERT_TRUE(DecodeParameter(read, entry, EncodeParameter(sent, entry))) << f.key;
      EXPECT_EQ(f.get(read), value) << f.key << " through parameter " << int(entry.readCode);
      for (const FieldMeta* other : FieldsOfParameter(entry.readCode))
        EXPECT_EQ(other->get(read), other->get(sent)) << other->key << " beside " << f.key;

      const ConfigFileContent content{toBytes("9999"), sent};
      EXPECT_EQ(DecodeFileFields(EncodeFileFields(content)), content) << f.key << " through the file";
    }
  }
}

// A device record taken in and sent back differs only in what a read does not
// take in: the options' unused flag bits, and list indexes beyond the items.
TEST(ConfigCodec, ARecordComesBackChangedOnlyWhereTheReadTakesNothingIn) {
  std::mt19937 random(27);
  for (const auto& entry : kConfigCatalogue) {
    if (entry.kind == ValueKind::Text) continue;
    for (int round = 0; round < 200; ++round) {
      Bytes record(RecordSize(entry.kind));
      for (auto& b : record) b = static_cast<std::uint8_t>(random());
      Configuration config;
      ASSERT_TRUE(DecodeParameter(config, entry, record));
      Bytes expected = record;
      if (entry.kind == ValueKind::OptionsRecord) {
        expected[7] &= 0x03;
        for (std::size_t i = 9; i < 13; ++i)
          if (expected[i] >= Configuration::kTempControlItems) expected[i] = 0xFF;
      }
      EXPECT_EQ(EncodeParameter(config, entry), expected) << entry.parameter;
    }
    // A record one byte short changes nothing.
    Configuration config;
    EXPECT_FALSE(DecodeParameter(config, entry, Bytes(RecordSize(entry.kind) - 1, 0x5A)));
    EXPECT_EQ(config, Configuration{});
  }
}

TEST(ConfigCodec, ATextIsTakenInUpToItsFirstZeroByte) {
  Configuration config;
  const ConfigParameter& phone1 = *FindParameter(8);
  ASSERT_TRUE(DecodeParameter(config, phone1, {'+', '4', '8', 0, 'X'}));
  EXPECT_EQ(config.phones[0], toBytes("+48"));
  ASSERT_TRUE(DecodeParameter(config, phone1, {}));
  EXPECT_EQ(config.phones[0], Bytes{});
}

// The bytes the window sent and wrote before the configuration became a value:
// a rich device read, saved and written; an odd file opened, saved and written;
// the start values.
TEST(ConfigCodec, FramesAndFilesAreByteForByteAsBefore) {
  Configuration read = StartConfiguration("9137");
  const Bytes replies = Fixture("rich-replies.bin");
  for (std::size_t at = 0; at + 4 <= replies.size();) {
    const std::size_t n = replies[at + 2];
    const ConfigParameter* entry = FindParameter(replies[at + 1]);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(DecodeParameter(read, *entry, Bytes(replies.begin() + at + 3, replies.begin() + at + 3 + n)));
    at += n + 4;
  }
  EXPECT_EQ(BuildConfigFile(EncodeFileFields({toBytes("4321"), read})), Fixture("rich-read.ncf"));
  EXPECT_EQ(WriteFrames(EncodeParameters(read)), Fixture("rich-read-write.frames"));

  const ConfigFileContent odd = OpenFile(Fixture("rich-odd.ncf"));
  EXPECT_EQ(BuildConfigFile(EncodeFileFields(odd)), Fixture("rich-odd-resaved.ncf"));
  EXPECT_EQ(WriteFrames(EncodeParameters(odd.configuration)), Fixture("rich-odd-write.frames"));

  EXPECT_EQ(BuildConfigFile(EncodeFileFields({{}, StartConfiguration("9137")})), Fixture("start.ncf"));
  EXPECT_EQ(WriteFrames(EncodeParameters(StartConfiguration("9137"))), Fixture("start-write.frames"));
}

// A configuration drawn member by member, not through the field table, so that
// the same seed gives the same value whatever the table becomes. Texts hold no
// zero byte (a read stops there) and the lists an item or none.
Configuration RandomConfiguration(std::mt19937& random) {
  const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
  const auto flag = [&] { return (random() & 1) != 0; };
  const auto text = [&] {
    Bytes t(random() % 41);
    for (auto& b : t) b = static_cast<std::uint8_t>(1 + random() % 255);
    return t;
  };
  Configuration c;
  for (auto& phone : c.phones) phone = text();
  c.smsCentre = text();
  c.simPin = text();
  c.statusQuery = text();
  c.smsLimit = byte();
  c.voiceLimit = byte();
  for (auto& input : c.inputs) input = {text(), text()};
  c.battery = {text(), text()};
  c.supply = {text(), text()};
  for (auto& row : c.notify)
    for (auto& page : row)
      for (auto& phone : page) phone = flag();
  c.autoTest = flag();
  c.autoTestText = text();
  c.autoTestHours = byte();
  for (auto& out : c.outputs) {
    out.onText = text();
    out.offText = text();
    out.normallyClosed = flag();
    out.monostable = flag();
    out.time = byte();
    const auto item = random() % 5;
    out.tempControl = item == 4 ? std::nullopt : std::optional<std::uint8_t>(static_cast<std::uint8_t>(item));
  }
  c.sendConfirmation = flag();
  c.confirmText = text();
  c.tempHighText = text();
  c.tempNormalText = text();
  c.tempLowText = text();
  c.tempMin = byte();
  c.tempMax = byte();
  c.tempCorrection = byte();
  c.recordPeriod = byte();
  return c;
}

// Random values through the device's records and through a file come back
// equal, and give the bytes the codecs gave for them before the field table
// described every field (random-configs.bin: per value its file, then its write).
TEST(ConfigCodec, RandomValuesRoundTripAndKeepTheirBytes) {
  std::mt19937 random(38);
  Bytes all;
  for (int round = 0; round < 16; ++round) {
    const ConfigFileContent content{Bytes(random() % 5, '7'), RandomConfiguration(random)};
    const ParameterImage image = EncodeParameters(content.configuration);
    EXPECT_EQ(DecodeParameters(image), content.configuration) << "round " << round;
    const Bytes file = BuildConfigFile(EncodeFileFields(content));
    EXPECT_EQ(OpenFile(file), content) << "round " << round;
    const Bytes frames = WriteFrames(image);
    all.insert(all.end(), file.begin(), file.end());
    all.insert(all.end(), frames.begin(), frames.end());
  }
  EXPECT_EQ(all, Fixture("random-configs.bin"));
}

}  // namespace
}  // namespace kx5
