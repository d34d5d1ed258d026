#include "config/ConfigCatalogue.h"
#include "sim/Kx5Device.h"

namespace kx5::sim {

namespace {
// A fresh device: the factory PIN, the first operator's SMS centre, outputs with
// five-second pulses, a daily self-test, thresholds +2 and +8, a record every 60.
Bytes FactoryValue(const ConfigParameter& entry) {
  switch (entry.kind) {
    case ValueKind::NotifyMatrix:
      return Bytes(kMatrixSize, 0);
    case ValueKind::OptionsRecord:
      return {0, 0, 0, 5, 5, 5, 5, 0, 24, 0, 0, 0, 0};
    case ValueKind::TempSettings:
      return {130, 136, 0, 60};
    case ValueKind::Text:
      break;
  }
  if (entry.parameter == "SimPin") return toBytes("9137");
  if (entry.parameter == "SmsCentre") return toBytes(OperatorSmsCentres[0].number);
  if (entry.parameter == "ConfirmText") return toBytes("OK");
  if (entry.parameter == "StatusQueryText") return toBytes("?");
  return {};
}
}  // namespace

// The device side of the 41 configuration parameters: read (even codes) and write (odd codes).
void Kx5Device::installConfigCommands() {
  for (const auto& entry : kConfigCatalogue) {
    parameters[entry.readCode] = FactoryValue(entry);
    Register(entry.readCode, [this, &entry](const Bytes&) {
      Bytes value = parameters[entry.readCode];
      if (zeroAfterTexts && entry.kind == ValueKind::Text) value.push_back(0);
      Reply(entry.readCode, value);
    });
    Register(entry.writeCode, [this, &entry](const Bytes& data) {
      parameters[entry.readCode] = data;
      Bytes& stored = parameters[entry.readCode];
      if (faults.corruptOnWrite == entry.readCode) {
        if (stored.empty())
          stored.push_back('?');
        else
          stored[0] = static_cast<std::uint8_t>(
              stored[0] == 'X' ? 'Y' : (entry.kind == ValueKind::Text ? 'X' : stored[0] ^ 0x01));
      }
      Reply(entry.writeCode, {});
    });
  }
}

}  // namespace kx5::sim
