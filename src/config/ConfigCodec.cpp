/*
 * Converts a configuration to and from parameter values and file fields by walking the field
 * table, which gives the byte and mask of each value. Put and Take do this for both record and
 * file bytes, while texts are carried whole as a value of their own. The encoders create zeroed
 * buffers of full size first, because Put writes into existing bytes and only adds bits.
 */
#include "config/ConfigCodec.h"

#include <stdexcept>

#include "configfile/ConfigFile.h"

namespace kx5 {

namespace {

// Stands in a byte for a negative number, such as the -1 of a choice with no item selected.
constexpr std::uint8_t kNoItem = 0xFF;

// A field's byte, or its bit, as records and files carry it.
void Put(const FieldMeta& field, const Configuration& config, Bytes& out, std::size_t at, std::uint8_t mask) {
  // A flag only sets its bit and never clears it, so flags can share a byte: 0x01 with mask 0x04
  // becomes 0x05. The buffer must therefore start at zero.
  const int v = field.get(config).number;
  if (field.kind == FieldKind::Flag) {
    if (v) out[at] = static_cast<std::uint8_t>(out[at] | mask);
  } else {
    out[at] = v < 0 ? kNoItem : static_cast<std::uint8_t>(v);
  }
}

void Take(const FieldMeta& field, Configuration& config, std::uint8_t byte, std::uint8_t mask) {
  field.set(config, {{}, field.kind == FieldKind::Flag ? (byte & mask) != 0 : byte});
}

}  // namespace

// Bytes 'A', 'B', 0, 'C' give "AB"; a text without a zero byte is returned whole.
Bytes ShownText(const Bytes& text) {
  Bytes shown;
  for (std::uint8_t b : text) {
    if (b == 0) break;
    shown.push_back(b);
  }
  return shown;
}

Bytes EncodeParameter(const Configuration& config, const ConfigParameter& entry) {
  const auto fields = FieldsOfParameter(entry.readCode);
  // A text parameter has a single field, and its bytes go out as stored, without cutting or an
  // added zero.
  if (entry.kind == ValueKind::Text) return fields.front()->get(config).text;
  // Bits that no field claims stay zero in the record.
  Bytes record(RecordSize(entry.kind), 0);
  for (const FieldMeta* field : fields) Put(*field, config, record, field->device.byte, field->device.mask);
  return record;
}

bool DecodeParameter(Configuration& config, const ConfigParameter& entry, const Bytes& data) {
  const auto fields = FieldsOfParameter(entry.readCode);
  if (entry.kind == ValueKind::Text) {
    fields.front()->set(config, {ShownText(data), 0});
    return true;
  }
  // Checked before any field is set, so a short record leaves `config` untouched. Extra bytes are
  // ignored.
  if (data.size() < RecordSize(entry.kind)) return false;
  for (const FieldMeta* field : fields) Take(*field, config, data[field->device.byte], field->device.mask);
  return true;
}

ParameterImage EncodeParameters(const Configuration& config) {
  ParameterImage image;
  for (const auto& entry : kConfigCatalogue) image.push_back(EncodeParameter(config, entry));
  return image;
}

Configuration DecodeParameters(const ParameterImage& replies, Configuration start) {
  // Replies pair with the catalogue by position, and the shorter of the two ends the loop. The
  // result of DecodeParameter is ignored on purpose: a short record keeps the values of `start`.
  for (std::size_t i = 0; i < replies.size() && i < kConfigCatalogue.size(); ++i)
    DecodeParameter(start, kConfigCatalogue[i], replies[i]);
  return start;
}

std::vector<Bytes> EncodeFileFields(const ConfigFileContent& content) {
  // Each non-text field gets its size here, 16 bytes for the matrix and one byte otherwise, so
  // that Put has a byte to write to. Texts are assigned whole later.
  std::vector<Bytes> fields(kConfigFileFieldCount);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    switch (kConfigFileFields[i]) {
      case FileFieldKind::Text:
        break;
      case FileFieldKind::Matrix:
        fields[i] = Bytes(kMatrixSize, 0);
        break;
      default:
        fields[i] = Bytes(1, 0);
        break;
    }
  }
  fields[0] = content.password;
  for (const FieldMeta& field : ConfigFields()) {
    // Several table fields may share one file field, as the matrix bits do, so this must be a
    // reference that collects them all.
    Bytes& out = fields[field.file.field];
    if (field.kind == FieldKind::Text)
      out = field.get(content.configuration).text;
    else
      Put(field, content.configuration, out, field.file.byte, field.file.mask);
  }
  return fields;
}

ConfigFileContent DecodeFileFields(const std::vector<Bytes>& fields) {
  if (fields.size() != kConfigFileFieldCount) throw std::logic_error("a configuration file has 57 fields");
  ConfigFileContent content;
  content.password = fields[0];
  for (const FieldMeta& field : ConfigFields()) {
    // Unlike a device reply, a file's text is kept whole, past any zero byte. For the other kinds,
    // at() throws std::out_of_range if the field is too short.
    const Bytes& in = fields[field.file.field];
    if (field.kind == FieldKind::Text)
      field.set(content.configuration, {in, 0});
    else
      Take(field, content.configuration, in.at(field.file.byte), field.file.mask);
  }
  return content;
}

}  // namespace kx5
