#include "app/FormFolder.h"

#include "rules/DateText.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

QChar FolderSeparator()
{
    return QDir::separator();
}

QString WithTrailingSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(FolderSeparator()) || folder.endsWith(u'/'))
        return folder;
    return folder + FolderSeparator();
}

QString DesktopFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QDir().mkpath(desktop);
    return WithTrailingSeparator(desktop);
}

QStringList ListFormFiles(const QString &folder, const QString &pattern)
{
    const QString base = WithTrailingSeparator(TrimText(folder));
    if (base.isEmpty())
        return {};
    // Only regular files (and links to them): reading a FIFO or a device named like a form would
    // block the editor.
    QStringList names;
    for (const QFileInfo &entry :
         QDir(base).entryInfoList({pattern}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (entry.isFile())
            names.append(entry.fileName());
    }
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setNumericMode(true);
    std::sort(names.begin(), names.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (QString &name : names)
        name.prepend(base);
    return names;
}
