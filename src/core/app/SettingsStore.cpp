/*
 * Wraps one QSettings object, either the native per-user store under the organization "vek" or a
 * given INI file, and reads and writes values as strings.
 */
#include "app/SettingsStore.h"

namespace velmora {

using namespace Qt::StringLiterals;

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, u"vek"_s))
{
}

SettingsStore::SettingsStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::readSetting(const QString &name) const
{
    return m_settings->value(name).toString();
}

void SettingsStore::writeSetting(const QString &name, const QString &text)
{
    m_settings->setValue(name, text);
    // Syncing after each write pushes the value out at once; any sync failure is not checked.
    m_settings->sync();
}

} // namespace velmora
