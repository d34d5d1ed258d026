#include "qt/QtPortEnumerator.h"

#include <QFileInfo>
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

bool QtPortEnumerator::Present(const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    if (info.portName() == wanted || info.systemLocation() == wanted) return true;
#ifdef Q_OS_WIN
  return false;
#else
  // QSerialPort opens a bare name under /dev. A link whose target has gone does not exist.
  const QString path = wanted.startsWith('/') || wanted.startsWith('.') ? wanted : "/dev/" + wanted;
  return QFileInfo::exists(path);
#endif
}

}  // namespace kx5
