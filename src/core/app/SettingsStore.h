#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace velmora {

// The program's settings: string values under the user's "vek" key (the registry on Windows, an INI
// file in the user's config folder elsewhere). Names: "path", "Dateforages", "prn1" to "prn4".
class SettingsStore
{
public:
    // The user's own store.
    SettingsStore();
    // A store in the given INI file (tests, portable use).
    explicit SettingsStore(const QString &iniFile);
    ~SettingsStore();

    // The text of the value `name`; the empty text when it does not exist.
    QString readSetting(const QString &name) const;
    // Writes the value at once; a store that cannot be written is left as it is, silently.
    void writeSetting(const QString &name, const QString &text);

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace velmora
