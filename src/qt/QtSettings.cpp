/*
 * Answers a setting from three places in turn: the values set for this run, the stored INI
 * settings, then the shipped default.
 */
#include "qt/QtSettings.h"

namespace kx5 {

QtSettings::QtSettings() : store_(QSettings::IniFormat, QSettings::UserScope, "KX-5", "KX-5 Konfig") {}

QtSettings::QtSettings(const QString& iniFile) : store_(iniFile, QSettings::IniFormat) {}

namespace {
QString KeyName(std::string_view key) {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}
}  // namespace

std::string QtSettings::value(std::string_view key) const {
  if (const auto it = forThisRun_.find(key); it != forThisRun_.end()) return it->second;
  const QString name = KeyName(key);
  const QVariant stored = store_.value(name);
  if (!stored.isValid()) return defaultSetting(key);
  return stored.toString().toStdString();
}

void QtSettings::setValue(std::string_view key, const std::string& value) {
  // When changes are not kept, the value goes to the map that value() searches first, so it hides
  // the stored one and leaves the store untouched.
  if (keepsChanges_)
    store_.setValue(KeyName(key), QString::fromStdString(value));
  else
    forThisRun_[std::string(key)] = value;
}

}  // namespace kx5
