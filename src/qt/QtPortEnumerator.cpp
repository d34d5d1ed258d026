#include "qt/QtPortEnumerator.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace kx5 {

std::optional<std::vector<PortInfo>> QtPortEnumerator::Enumerate() {
  std::vector<PortInfo> ports;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    ports.push_back({info.portName().toStdString(), info.systemLocation().toStdString(),
                     info.description().trimmed().toStdString(), info.manufacturer().trimmed().toStdString(),
                     info.serialNumber().trimmed().toStdString()});
  }
  // Qt gives the ports in the order the system lists them, which may change between calls.
  std::stable_sort(ports.begin(), ports.end(),
                   [](const PortInfo& a, const PortInfo& b) { return a.name < b.name; });
  return ports;
}

}  // namespace kx5
