#include "app/FileTypeRegistration.h"

#include "app/CoreResources.h"
#include "app/UserFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

QString MimePackage()
{
    // No sub-class-of text/plain: the forms are GBK text, but a text editor is the wrong default.
    return uR"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-velmora-lrm">
    <comment>干部任免表文件</comment>
    <comment xml:lang="zh_CN">干部任免表文件</comment>
    <icon name="velmora"/>
    <glob pattern="*.lrm" case-sensitive="false"/>
  </mime-type>
</mime-info>
)"_s;
}

namespace {

QString Entry(const QString &name, const QString &chineseName, const QString &exec)
{
    return uR"([Desktop Entry]
Type=Application
Name=)"_s + name +
           uR"(
Name[zh_CN]=)"_s +
           chineseName + uR"(
GenericName=Appointment Form Editor
GenericName[zh_CN]=干部任免表编辑器
Comment=Edit cadre appointment and removal approval forms
Comment[zh_CN]=编辑干部任免审批表
Keywords=appointment;removal;approval;cadre;form;lrm;
Keywords[zh_CN]=干部;任免;任免表;审批表;任免审批表;
Exec=)"_s + exec +
           uR"(
Icon=velmora
MimeType=application/x-velmora-lrm;
Terminal=false
Categories=Office;
)"_s;
}

} // namespace

QString DesktopEntry(const QString &exec)
{
    return Entry(u"Velmora"_s, u"Velmora 干部任免表编辑器"_s, exec);
}

QString LocalDesktopEntry(const QString &executablePath)
{
    // The key file's string escaping: a name cannot hold a line break.
    QString folder = QFileInfo(executablePath).absolutePath();
    folder.replace(u'\\', u"\\\\"_s)
        .replace(u'\n', u"\\n"_s)
        .replace(u'\r', u"\\r"_s)
        .replace(u'\t', u"\\t"_s);
    return Entry(u"Velmora (%1)"_s.arg(folder), u"Velmora 干部任免表编辑器（%1）"_s.arg(folder),
                 DesktopExecLine(executablePath));
}

namespace {

// Long enough for a big personal database, short enough not to hold up the start noticeably.
constexpr int ToolTimeoutMs = 5000;

bool RunTool(const QString &program, const QString &argument)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {argument});
    if (!process.waitForFinished(ToolTimeoutMs)) {
        // Reaped here, because a QProcess destroyed while its program runs prints a warning.
        process.kill();
        process.waitForFinished();
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Rebuilds the database in `folder` when `source` was just written or is newer than the `cache` file
// the tool builds there, so an update that failed or was cut short is retried at the next start.
// False only when the tool ran and failed.
bool Refresh(const QString &tool, const QString &folder, const QString &cache, const QString &source,
             StoreOutcome stored)
{
    if (stored == StoreOutcome::Failed)
        return true;
    const QFileInfo built(folder + u'/' + cache);
    if (stored == StoreOutcome::Unchanged && built.exists() &&
        built.lastModified() >= QFileInfo(source).lastModified())
        return true;
    const QString program = QStandardPaths::findExecutable(tool);
    return program.isEmpty() || RunTool(program, folder);
}

// Removes a file of the per-user registration; Unchanged when there was none.
StoreOutcome RemoveFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return StoreOutcome::Unchanged;
    return QFile::remove(path) ? StoreOutcome::Written : StoreOutcome::Failed;
}

StoreOutcome Worse(StoreOutcome a, StoreOutcome b)
{
    if (a == StoreOutcome::Failed || b == StoreOutcome::Failed)
        return StoreOutcome::Failed;
    return a == StoreOutcome::Written || b == StoreOutcome::Written ? StoreOutcome::Written
                                                                    : StoreOutcome::Unchanged;
}

// A desktop entry that opens our type, as earlier versions wrote for the user; a file of that name the
// user wrote for something else stays. Only a small regular file is read.
bool IsOwnEntry(const QString &path)
{
    const QFileInfo info(path);
    QFile file(path);
    return info.isFile() && info.size() < 64 * 1024 && file.open(QIODevice::ReadOnly) &&
           file.readAll().contains("\nMimeType=application/x-velmora-lrm;\n");
}

} // namespace

QString DesktopExecLine(const QString &executablePath)
{
    // Two layers of escaping: inside the quotes ", `, $ and \ take a backslash, and the key file's
    // string escaping then doubles every backslash and spells the characters that would end the
    // line. A literal % is written %% so it is never a field code.
    QString line = u"\""_s;
    for (const QChar c : executablePath) {
        switch (c.unicode()) {
        case u'"':
        case u'`':
        case u'$':
            line += u"\\\\"_s + c;
            break;
        case u'\\':
            line += u"\\\\\\\\"_s;
            break;
        case u'%':
            line += u"%%"_s;
            break;
        case u'\n':
            line += u"\\n"_s;
            break;
        case u'\t':
            line += u"\\t"_s;
            break;
        case u'\r':
            line += u"\\r"_s;
            break;
        default:
            line += c;
        }
    }
    return line + u"\" %f"_s;
}

QStringList SystemDataFolders()
{
    // The user's own folder comes first in the list; the rest are the system's.
    return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation).mid(1);
}

bool RegisterFileType(const QString &executablePath, const QString &dataHome,
                      const QStringList &systemFolders)
{
    const bool installed = std::ranges::any_of(systemFolders, [](const QString &folder) {
        const QDir data(folder);
        return data.isAbsolute() && QFileInfo(data.filePath(MimePackageFile)).isFile() &&
               QFileInfo(data.filePath(DesktopEntryFile)).isFile();
    });
    const QString home =
        dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome;
    if (!QDir::isAbsolutePath(home))
        return installed;

    const QString mimeFolder = home + u"/mime"_s;
    const QString package = home + u'/' + MimePackageFile;
    const QString appsFolder = home + u"/applications"_s;
    const QString entry = home + u'/' + LocalDesktopEntryFile;
    const QString iconFile = home + u'/' + ScalableIconFile;
    const QString oldEntry = home + u'/' + OldLocalDesktopEntryFile;
    const StoreOutcome old = IsOwnEntry(oldEntry) ? RemoveFile(oldEntry) : StoreOutcome::Unchanged;

    StoreOutcome mime = StoreOutcome::Unchanged;
    StoreOutcome app = old;
    StoreOutcome svg = StoreOutcome::Unchanged;
    if (installed) {
        mime = RemoveFile(package);
        app = Worse(RemoveFile(entry), old);
        svg = RemoveFile(iconFile);
    } else {
        // The icon lives in the static core library, whose resources are not registered on their own.
        RegisterCoreResources();
        QFile icon(u":/icons/velmora.svg"_s);
        if (!QDir::isAbsolutePath(executablePath) || !icon.open(QIODevice::ReadOnly))
            return false;
        mime = StoreIfChanged(package, MimePackage().toUtf8());
        app = Worse(StoreIfChanged(entry, LocalDesktopEntry(executablePath).toUtf8()), old);
        svg = StoreIfChanged(iconFile, icon.readAll());
    }

    // With the package installed a database is rebuilt only when a file was just removed from it, so
    // no program runs at its starts.
    const bool mimeRefreshed = (installed && mime != StoreOutcome::Written) ||
                               Refresh(u"update-mime-database"_s, mimeFolder, u"mime.cache"_s, package, mime);
    const bool appsRefreshed =
        (installed && app != StoreOutcome::Written) ||
        Refresh(u"update-desktop-database"_s, appsFolder, u"mimeinfo.cache"_s, entry, app);
    return mime != StoreOutcome::Failed && app != StoreOutcome::Failed && svg != StoreOutcome::Failed &&
           mimeRefreshed && appsRefreshed;
}

} // namespace velmora
