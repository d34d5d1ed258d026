// The README's table of the keys `kx5ctl show-config` prints is the field table's:
// the block between its markers must be what this test makes of ConfigFields(). When a
// field changes, the failure prints the block to paste.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/ConfigFields.h"

namespace kx5 {
namespace {

constexpr char kBegin[] = "<!-- show-config keys: begin -->\n";
constexpr char kEnd[] = "<!-- show-config keys: end -->";
constexpr char kMatrix[] = "NotifyMatrix.";

std::string Value(const FieldMeta& field) {
  switch (field.kind) {
    case FieldKind::Text:
      return "text, up to " + std::to_string(field.maxLength) + " characters";
    case FieldKind::Number:
      return "number, 0 to 255";
    case FieldKind::Flag:
      return "\"zaznaczone\" or \"niezaznaczone\"; JSON `true` or `false`";
    case FieldKind::Choice:
      return "\"Brak\", \"T MIN\", \"T MAX\" or \"T ALR\"; JSON `null` for none";
    case FieldKind::TempLimit:
      return "whole degrees: \"+8\"";
    case FieldKind::TempCorrection:
      return "degrees in quarters: \"-0,25\"";
  }
  return {};
}

// The name show-config gave the field before its keys were the field table's: the
// control's name, the temperature byte's, a bit of a flag byte, the whole matrix.
std::string Before(const FieldMeta& field) {
  if (field.key.rfind(kMatrix, 0) == 0) return "`NotifyMatrix` (the 16 bytes in hexadecimal)";
  if (field.kind == FieldKind::TempLimit || field.kind == FieldKind::TempCorrection)
    return "`" + field.key.substr(field.key.find('.') + 1) + "`";
  if (field.kind == FieldKind::Flag) {
    int bit = 0;
    while ((field.file.mask >> bit) > 1) ++bit;
    const bool first = field.file.field == FindField("OptionsRecord.Out1NC")->file.field;
    return std::string("bit ") + std::to_string(bit) + " of `" + (first ? "Flags1" : "Flags2") + "`";
  }
  return "`" + field.control + "`";
}

// One row a field; the matrix's boxes, a page at a time, as the range of their keys.
std::string KeyTable() {
  std::string out = "| Key | Label | Value | Name before |\n|---|---|---|---|\n";
  const auto& fields = ConfigFields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const FieldMeta& f = fields[i];
    if (f.key.rfind(kMatrix, 0) != 0) {
      out += "| `" + f.key + "` | " + f.label + " | " + Value(f) + " | " + Before(f) + " |\n";
      continue;
    }
    // The page is what follows the prefix up to the row: "Sms", "Voice".
    const std::string page = f.key.substr(0, f.key.find_first_of("IT", sizeof kMatrix - 1));
    std::size_t last = i;
    while (last + 1 < fields.size() && fields[last + 1].key.rfind(page, 0) == 0) ++last;
    out += "| `" + f.key + "` … `" + fields[last].key + "` | " + f.label + " … " + fields[last].label +
           " | " + Value(f) + " | " + Before(f) + " |\n";
    i = last;
  }
  return out;
}

TEST(ReadmeKeys, TheShowConfigTableIsTheFieldTables) {
  std::ifstream file(KX5_README);
  ASSERT_TRUE(file) << KX5_README;
  std::stringstream text;
  text << file.rdbuf();
  const std::string readme = text.str();
  const std::size_t begin = readme.find(kBegin), end = readme.find(kEnd);
  ASSERT_NE(begin, std::string::npos) << "no " << kBegin;
  ASSERT_NE(end, std::string::npos) << "no " << kEnd;
  const std::string documented = readme.substr(begin + sizeof kBegin - 1, end - begin - (sizeof kBegin - 1));
  const std::string generated = KeyTable();
  EXPECT_EQ(documented, generated) << "README.md's key table, as the field table makes it:\n" << generated;
}

}  // namespace
}  // namespace kx5
