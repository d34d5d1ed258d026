#include "config/ConfigCompare.h"

#include <stdexcept>

#include "config/ConfigView.h"
#include "controls/Control.h"
#include "platform/Cp1250.h"

namespace kx5 {

namespace {

constexpr char kMissing[] = "(brak)";

enum class Show : std::uint8_t { Number, Bits };

struct Part {
  const char* name;
  std::uint8_t mask;  // the bits a read takes in
  Show show;
};

constexpr Part kOptionsParts[kOptionsSize] = {
    {"OutputModes", 0xFF, Show::Bits},       {"SmsLimit", 0xFF, Show::Number},
    {"VoiceLimit", 0xFF, Show::Number},      {"Out1Time", 0xFF, Show::Number},
    {"Out2Time", 0xFF, Show::Number},        {"Out3Time", 0xFF, Show::Number},
    {"Out4Time", 0xFF, Show::Number},        {"Flags", 0x03, Show::Bits},
    {"AutoTestHours", 0xFF, Show::Number},   {"Out1TempControl", 0xFF, Show::Number},
    {"Out2TempControl", 0xFF, Show::Number}, {"Out3TempControl", 0xFF, Show::Number},
    {"Out4TempControl", 0xFF, Show::Number},
};
constexpr Part kTempParts[kTempSettingsSize] = {
    {"TempMin", 0xFF, Show::Number},
    {"TempMax", 0xFF, Show::Number},
    {"TempCorrection", 0xFF, Show::Number},
    {"RecordPeriod", 0xFF, Show::Number},
};
constexpr const char* kMatrixRows[ConfigView::kMatrixRows] = {"IN1", "IN2", "IN3", "IN4",
                                                              "IN5", "T1",  "BT",  "ZS"};

// The text a read shows: up to the first zero byte.
Bytes ShownText(const Bytes& value) {
  Bytes text;
  for (std::uint8_t b : value) {
    if (b == 0) break;
    text.push_back(b);
  }
  return text;
}

std::string ByteText(std::uint8_t b, std::uint8_t mask, Show show) {
  if (show == Show::Number) return std::to_string(b);
  std::string bits;
  for (int i = 7; i >= 0; --i)
    if (mask >> i & 1) bits += (b >> i & 1) ? '1' : '0';
  return bits;
}

Part MatrixPart(std::size_t byte) {
  static std::string names[kMatrixSize];
  std::string& name = names[byte];
  if (name.empty())
    name = std::string(byte % 2 == ConfigView::kSms ? "Sms" : "Voice") + kMatrixRows[byte / 2];
  return {name.c_str(), 0xFF, Show::Bits};
}

Part RecordPart(ValueKind kind, std::size_t byte) {
  switch (kind) {
    case ValueKind::OptionsRecord:
      return kOptionsParts[byte];
    case ValueKind::TempSettings:
      return kTempParts[byte];
    case ValueKind::NotifyMatrix:
    case ValueKind::Text:
      break;
  }
  return MatrixPart(byte);
}

}  // namespace

std::vector<FieldDifference> CompareParameters(const ParameterImage& expected, const ParameterImage& actual) {
  if (expected.size() != kParameterCount || actual.size() != kParameterCount)
    throw std::logic_error("a configuration image holds 41 values");
  std::vector<FieldDifference> out;
  for (std::size_t i = 0; i < kParameterCount; ++i) {
    const ConfigParameter& entry = kConfigCatalogue[i];
    const Bytes& a = expected[i];
    const Bytes& b = actual[i];
    if (entry.kind == ValueKind::Text) {
      const Bytes ta = ShownText(a), tb = ShownText(b);
      if (ta != tb)
        out.push_back({&entry, std::string(entry.parameter), DecodeCp1250(ta), DecodeCp1250(tb), 0, 0});
      continue;
    }
    const std::size_t size = RecordSize(entry.kind);
    for (std::size_t byte = 0; byte < size; ++byte) {
      const Part part = RecordPart(entry.kind, byte);
      const bool hasA = byte < a.size() && a.size() >= size;
      const bool hasB = byte < b.size() && b.size() >= size;
      if (hasA && hasB && ((a[byte] ^ b[byte]) & part.mask) == 0) continue;
      if (!hasA && !hasB) continue;
      FieldDifference d{
          &entry,
          std::string(entry.parameter) + "." + part.name,
          hasA ? ByteText(a[byte], part.mask, part.show) : kMissing,
          hasB ? ByteText(b[byte], part.mask, part.show) : kMissing,
          byte,
          static_cast<std::uint8_t>(hasA && hasB ? (a[byte] ^ b[byte]) & part.mask : part.mask)};
      out.push_back(std::move(d));
    }
  }
  return out;
}

std::vector<Control*> ControlsOf(const ConfigView& view, const FieldDifference& d) {
  const ConfigParameter& entry = *d.entry;
  std::vector<Control*> out;
  auto bitsOf = [&](auto&& pick) {
    for (int i = 0; i < 8; ++i)
      if (d.bits & (0x80 >> i)) {
        if (Control* c = pick(i)) out.push_back(c);
      }
  };
  switch (entry.kind) {
    case ValueKind::Text:
      out.push_back(&view.control(entry.control));
      break;
    case ValueKind::NotifyMatrix: {
      const int row = static_cast<int>(d.byte / 2);
      const auto page = static_cast<ConfigView::Page>(d.byte % 2);
      bitsOf([&](int i) { return &view.MatrixBox(row, page, i + 1); });
      break;
    }
    case ValueKind::OptionsRecord:
      switch (d.byte) {
        case 0:
          bitsOf([&](int i) { return view.outputModeBoxes[static_cast<std::size_t>(i)]; });
          break;
        case 1:
          out.push_back(&view.control("Edit_LimitSMS"));
          break;
        case 2:
          out.push_back(&view.control("Edit_LimitVoice"));
          break;
        case 7:
          bitsOf([&](int i) -> Control* {
            if (i == 7) return &view.control("BoxPotw");
            if (i == 6) return &view.control("BoxAutoTest");
            return nullptr;
          });
          break;
        case 8:
          out.push_back(&view.control("IleTest"));
          break;
        default:
          if (d.byte >= 3 && d.byte <= 6) out.push_back(&view.control(kOutputNames[d.byte - 3].time));
          if (d.byte >= 9 && d.byte <= 12) out.push_back(&view.control(kOutputNames[d.byte - 9].tempControl));
          break;
      }
      break;
    case ValueKind::TempSettings: {
      static constexpr const char* kFields[] = {"Edit_T1Min", "Edit_T1Max", "Edit_T1Korekta", "TempZapisz"};
      if (d.byte < 4) out.push_back(&view.control(kFields[d.byte]));
      break;
    }
  }
  return out;
}

void ClearDifferenceMarks(ConfigView& view) {
  for (const auto& entry : kConfigCatalogue) {
    const std::size_t size = entry.kind == ValueKind::Text ? 1 : RecordSize(entry.kind);
    for (std::size_t byte = 0; byte < size; ++byte)
      for (Control* c : ControlsOf(view, {&entry, {}, {}, {}, byte, 0xFF})) c->setDifferenceNote({});
  }
}

void MarkDifferences(ConfigView& view, const std::vector<FieldDifference>& differences,
                     const std::string& where) {
  ClearDifferenceMarks(view);
  for (const FieldDifference& d : differences) {
    const auto controls = ControlsOf(view, d);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      Control& c = *controls[i];
      std::string value = d.actual;
      if (c.kind() == ControlKind::CheckBox) value = c.checked() ? "niezaznaczone" : "zaznaczone";
      c.setDifferenceNote(where + ": " + value);
    }
  }
}

std::string DifferenceList(const std::vector<FieldDifference>& differences) {
  std::string text;
  for (const FieldDifference& d : differences) text += d.field + ": " + d.expected + " | " + d.actual + "\n";
  return text;
}

}  // namespace kx5
