/*
 * Reads the fontconfig face aliases built into the core library, finds one family's preferred face
 * in them, and copies them into the user's fontconfig folder unless a system-wide file exists.
 */
#include "app/FontAliases.h"

#include "app/CoreResources.h"

#include "app/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velmora {

using namespace Qt::StringLiterals;

QByteArray FontAliases()
{
    // The resources live in the static core library, which does not register them on its own.
    RegisterCoreResources();
    QFile file(u":/fontconfig/60-velmora-faces.conf"_s);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString AliasedFace(const QString &family)
{
    // Read once, on the first call; if the resource cannot be opened, every later lookup returns
    // an empty string.
    static const QString aliases = QString::fromUtf8(FontAliases());
    // The family is escaped, so "A+B" matches literally; the face is the first family inside the
    // prefer element that follows it.
    const QRegularExpression alias(u"<family>"_s + QRegularExpression::escape(family) +
                                   u"</family>\\s*<prefer>\\s*<family>([^<]+)</family>"_s);
    return alias.match(aliases).captured(1);
}

bool InstallFontAliases(const QString &configHome, const QString &systemFile)
{
    // A system-wide file means there is nothing to do, and that counts as success.
    if (QFileInfo::exists(systemFile))
        return true;
    const QString home = configHome.isEmpty()
                             ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                             : configHome;
    const QByteArray aliases = FontAliases();
    if (!QDir::isAbsolutePath(home) || aliases.isEmpty())
        return false;
    return StoreIfChanged(home + u"/fontconfig/conf.d/60-velmora-faces.conf"_s, aliases) !=
           StoreOutcome::Failed;
}

} // namespace velmora
