#include "qt/QtSettings.h"

namespace kx5 {

QtSettings::QtSettings() : store_(QSettings::IniFormat, QSettings::UserScope, "KX-5", "KX-5 Konfig") {}

QtSettings::QtSettings(const QString& iniFile) : store_(iniFile, QSettings::IniFormat) {}

std::string QtSettings::value(std::string_view key) const {
  const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
  const QVariant stored = store_.value(name);
  if (!stored.isValid()) return defaultSetting(key);
  return stored.toString().toStdString();
}

}  // namespace kx5
