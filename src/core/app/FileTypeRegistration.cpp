#include "app/FileTypeRegistration.h"

#include "app/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

using namespace Qt::StringLiterals;

// Long enough for a big personal database, short enough not to hold up the start noticeably.
constexpr int ToolTimeoutMs = 5000;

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

QString DesktopEntry(const QString &executablePath)
{
    return uR"([Desktop Entry]
Type=Application
Name=Velmora
Name[zh_CN]=Velmora 干部任免表编辑器
Comment=Edit cadre appointment and removal approval forms
Comment[zh_CN]=编辑干部任免审批表
Exec=)"_s + DesktopExecLine(executablePath) +
           uR"(
Icon=velmora
MimeType=application/x-velmora-lrm;
Terminal=false
Categories=Office;
)"_s;
}

enum class Outcome { Unchanged, Written, Failed };

// A file that already holds `content` is left alone: rewriting it would wake every watcher of the
// folder and force the database updates at each start.
Outcome Store(const QString &path, const QByteArray &content)
{
    // Only a regular file is read, so a pipe in its place cannot block the start.
    const QFileInfo info(path);
    if (info.isFile() && info.size() == content.size()) {
        QFile current(path);
        if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
            return Outcome::Unchanged;
    }
    if (!QDir().mkpath(info.absolutePath()))
        return Outcome::Failed;
    if (!WriteWholeFile(path, content).isEmpty())
        return Outcome::Failed;
    return Outcome::Written;
}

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
             Outcome stored)
{
    if (stored == Outcome::Failed)
        return true;
    const QFileInfo built(folder + u'/' + cache);
    if (stored == Outcome::Unchanged && built.exists() &&
        built.lastModified() >= QFileInfo(source).lastModified())
        return true;
    const QString program = QStandardPaths::findExecutable(tool);
    return program.isEmpty() || RunTool(program, folder);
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

bool RegisterFileType(const QString &executablePath, const QString &dataHome)
{
    // The icon lives in the static core library, whose resources are not registered on their own.
    Q_INIT_RESOURCE(velmora);

    const QString home =
        dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome;
    if (!QDir::isAbsolutePath(home) || !QDir::isAbsolutePath(executablePath))
        return false;
    QFile icon(u":/icons/velmora.svg"_s);
    if (!icon.open(QIODevice::ReadOnly))
        return false;

    const QString mimeFolder = home + u"/mime"_s;
    const QString package = mimeFolder + u"/packages/velmora-lrm.xml"_s;
    const QString appsFolder = home + u"/applications"_s;
    const QString entry = appsFolder + u"/velmora.desktop"_s;
    const Outcome mime = Store(package, MimePackage().toUtf8());
    const Outcome app = Store(entry, DesktopEntry(executablePath).toUtf8());
    const Outcome svg = Store(home + u"/icons/hicolor/scalable/apps/velmora.svg"_s, icon.readAll());

    const bool mimeRefreshed = Refresh(u"update-mime-database"_s, mimeFolder, u"mime.cache"_s, package, mime);
    const bool appsRefreshed =
        Refresh(u"update-desktop-database"_s, appsFolder, u"mimeinfo.cache"_s, entry, app);
    return mime != Outcome::Failed && app != Outcome::Failed && svg != Outcome::Failed && mimeRefreshed &&
           appsRefreshed;
}
