/*
 * Tests how the editor registers the form file type for one user. RegisterFileType writes a MIME
 * package, a desktop entry and an icon under a given data folder, and runs the database tools
 * found on the PATH. The tests check what those files contain, that a second run rewrites and
 * rebuilds only what changed, and that system-wide copies or an installed program make the user's
 * files unnecessary. Other tests check the quoting of the entry's Exec line, and that the font
 * aliases work through fc-match. Tests that need update-mime-database are skipped without it, and
 * checks of the desktop database run only when update-desktop-database is present.
 */
#include "app/FileTypeRegistration.h"
#include "app/FontAliases.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Absolute on purpose: the entry's name and Exec line are built from this path, so its folder
// /opt/velmora/bin shows up in the expected Name lines.
const QString Program = u"/opt/velmora/bin/velmora"_s;
// Both caches are relative to the data folder and exist only if the matching tool ran, so callers
// check for them before touching their times.
const QString MimeCache = u"mime/mime.cache"_s;
const QString AppsCache = u"applications/mimeinfo.cache"_s;

// Gives an empty array when the file cannot be opened, so a missing file fails the later
// comparison instead of stopping the test here.
QByteArray Contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Text(const QString &path)
{
    return QString::fromUtf8(Contents(path));
}

// The file is opened read-only first because QFileDevice::setFileTime works only on an open file,
// and this also makes a missing file return false.
bool SetModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

QDateTime Modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// Registration as on a machine without the package, whatever this machine has installed.
bool Register(const QString &program, const QString &home)
{
    // The empty list means no system data folders are searched, so no installed copy can make the
    // user's files unnecessary.
    return RegisterFileType(program, home, {});
}

// Creates any missing parent folders, then opening write-only creates the file, or empties it if
// it already exists.
bool Touch(const QString &path)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly);
}

bool HaveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Relative to the user's configuration folder, not the data folder used by the registration.
const QString FontAliasesFile = u"fontconfig/conf.d/60-velmora-faces.conf"_s;

// The family fontconfig picks for a face name, for a user whose configuration folder is `configHome`.
QString MatchedFamily(const QString &face, const QString &configHome)
{
    // Setting XDG_CONFIG_HOME makes fontconfig read the aliases from the temporary folder. The
    // format %{family[0]} prints only the first family name. If fc-match cannot start, the result
    // is empty.
    QProcess match;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CONFIG_HOME"_s, configHome);
    match.setProcessEnvironment(env);
    match.start(u"fc-match"_s, {u"-f"_s, u"%{family[0]}"_s, face});
    match.waitForFinished(30000);
    return QString::fromUtf8(match.readAllStandardOutput());
}

} // namespace

class TestFileType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesTheThreeFiles()
    {
        QTemporaryDir home;
        QVERIFY(Register(Program, home.path()));

        const QString mime = Text(home.filePath(MimePackageFile));
        QVERIFY(mime.contains(u"<mime-type type=\"application/x-velmora-lrm\">"_s));
        QVERIFY(mime.contains(u"<comment>干部任免表文件</comment>"_s));
        QVERIFY(mime.contains(u"<comment xml:lang=\"zh_CN\">干部任免表文件</comment>"_s));
        QVERIFY(mime.contains(u"<glob pattern=\"*.lrm\" case-sensitive=\"false\"/>"_s));
        QVERIFY(mime.contains(u"<icon name=\"velmora\"/>"_s));
        QVERIFY(!mime.contains(u"sub-class-of"_s));

        const QString entry = Text(home.filePath(LocalDesktopEntryFile));
        QVERIFY(entry.startsWith(u"[Desktop Entry]\nType=Application\n"_s));
        // Named after the folder it starts from, so the menu tells it from the installed editor.
        QVERIFY(entry.contains(u"\nName=Velmora (/opt/velmora/bin)\n"_s));
        QVERIFY(entry.contains(u"\nName[zh_CN]=Velmora 干部任免表编辑器（/opt/velmora/bin）\n"_s));
        QVERIFY(entry.contains(u"\nExec=\"/opt/velmora/bin/velmora\" %f\n"_s));
        QVERIFY(entry.contains(u"\nMimeType=application/x-velmora-lrm;\n"_s));
        QVERIFY(entry.contains(u"\nIcon=velmora\n"_s));

        // The icon must match the one embedded in the resources byte for byte, not just be some
        // SVG.
        const QByteArray icon = Contents(home.filePath(ScalableIconFile));
        QVERIFY(icon.contains("<svg"));
        QCOMPARE(icon, Contents(u":/icons/velmora.svg"_s));
    }

    void databasesKnowTheType()
    {
        if (!HaveTool(u"update-mime-database"_s))
            QSKIP("update-mime-database is not installed");
        QTemporaryDir home;
        QVERIFY(Register(Program, home.path()));
        // The first line can only pass if update-mime-database really ran over the written package
        // and listed the glob in globs2.
        QVERIFY(Text(home.filePath(u"mime/globs2"_s)).contains(u":application/x-velmora-lrm:*.lrm"_s));
        if (HaveTool(u"update-desktop-database"_s))
            QVERIFY(Text(home.filePath(AppsCache))
                        .contains(u"application/x-velmora-lrm=velmora-local.desktop;"_s));
    }

    void secondRunChangesOnlyWhatDiffers()
    {
        QTemporaryDir home;
        QVERIFY(Register(Program, home.path()));
        // Fixed times, files older than the databases built from them, so any rewrite or rebuild
        // shows even on a file system with coarse times.
        const QDateTime filesTime(QDate(2020, 1, 1), QTime(12, 0));
        // The caches are given a time one day later than the files, so they look up to date and a
        // needless rebuild would change their time.
        const QDateTime cachesTime = filesTime.addDays(1);
        for (const QString &file : {MimePackageFile, LocalDesktopEntryFile, ScalableIconFile})
            QVERIFY(SetModified(home.filePath(file), filesTime));
        for (const QString &cache : {MimeCache, AppsCache}) {
            if (QFile::exists(home.filePath(cache)))
                QVERIFY(SetModified(home.filePath(cache), cachesTime));
        }

        // Registering the same program again must leave every file and cache at its fixed time.
        QVERIFY(Register(Program, home.path()));
        for (const QString &file : {MimePackageFile, LocalDesktopEntryFile, ScalableIconFile})
            QCOMPARE(Modified(home.filePath(file)), filesTime);
        for (const QString &cache : {MimeCache, AppsCache}) {
            if (QFile::exists(home.filePath(cache)))
                QCOMPARE(Modified(home.filePath(cache)), cachesTime);
        }

        // A new program path changes only the Exec line. So only the entry is rewritten, the
        // package and the MIME cache keep their times, and the desktop database is rebuilt because
        // an entry it indexes changed.
        QVERIFY(Register(u"/usr/local/bin/velmora"_s, home.path()));
        QVERIFY(
            Text(home.filePath(LocalDesktopEntryFile)).contains(u"\nExec=\"/usr/local/bin/velmora\" %f\n"_s));
        QVERIFY(Modified(home.filePath(LocalDesktopEntryFile)) > filesTime);
        QCOMPARE(Modified(home.filePath(MimePackageFile)), filesTime);
        QCOMPARE(Modified(home.filePath(MimeCache)), cachesTime);
        if (HaveTool(u"update-desktop-database"_s))
            QVERIFY(Modified(home.filePath(AppsCache)) > cachesTime);
    }

    void staleDatabaseIsRebuilt()
    {
        if (!HaveTool(u"update-mime-database"_s))
            QSKIP("update-mime-database is not installed");
        QTemporaryDir home;
        QVERIFY(Register(Program, home.path()));
        // As if the last update had been cut short after the package was written.
        const QDateTime old(QDate(2020, 1, 1), QTime(12, 0));
        // Dating the cache before the package written a moment ago makes it look stale, and the
        // next run must rebuild it even though no file of its own changes.
        QVERIFY(SetModified(home.filePath(MimeCache), old));
        QVERIFY(Register(Program, home.path()));
        QVERIFY(Modified(home.filePath(MimeCache)) > old);
    }

    void systemWideFilesSkipTheUserOnes_data()
    {
        QTest::addColumn<QStringList>("systemFiles");
        QTest::addColumn<bool>("userFilesWritten");
        // Paths below a system root holding two data folders, a/ and b/.
        const QString package = u"b/"_s + MimePackageFile;
        const QString entry = u"b/"_s + DesktopEntryFile;
        // User files are skipped only when both the package and the entry are in the same system
        // data folder. With only one of them, or with the two split across a/ and b/, the user's
        // files are still written.
        QTest::newRow("none") << QStringList{} << true;
        QTest::newRow("package and entry") << QStringList{package, entry} << false;
        QTest::newRow("package only") << QStringList{package} << true;
        QTest::newRow("entry only") << QStringList{entry} << true;
        QTest::newRow("in two folders") << QStringList{u"a/"_s + MimePackageFile, entry} << true;
    }
    void systemWideFilesSkipTheUserOnes()
    {
        QFETCH(QStringList, systemFiles);
        QFETCH(bool, userFilesWritten);
        QTemporaryDir home;
        QTemporaryDir system;
        for (const QString &file : systemFiles)
            QVERIFY(Touch(system.filePath(file)));

        QVERIFY(RegisterFileType(Program, home.path(), {system.filePath(u"a"_s), system.filePath(u"b"_s)}));
        for (const QString &file : {MimePackageFile, LocalDesktopEntryFile, ScalableIconFile})
            QCOMPARE(QFile::exists(home.filePath(file)), userFilesWritten);
    }

    // A registration made from a build folder (or by an earlier version, under the installed entry's old
    // name) would keep starting that program after the package is installed: the installed program
    // removes it, and a program not installed replaces the old one by its own. A file of the old name
    // that does not open forms is the user's and stays.
    void userRegistrationGivesWayToTheInstalledOne_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QByteArray>("oldEntry");
        QTest::addColumn<QStringList>("userFilesLeft");
        // The old-named entry that counts as ours runs a build-folder program for the form type.
        // The other one opens plain text with another program, so it is left alone.
        const QByteArray ours =
            "[Desktop Entry]\nName=Velmora\nExec=\"/home/li/velmora/build/src/velmora\" %f\n"
            "MimeType=application/x-velmora-lrm;\n";
        const QByteArray theirs =
            "[Desktop Entry]\nName=Velmora notes\nExec=gedit %f\nMimeType=text/plain;\n";
        const QStringList registration{MimePackageFile, LocalDesktopEntryFile, ScalableIconFile};
        // With the package installed, every user file that opens forms is removed. Without it, the
        // build-folder registration is kept and rewritten for the new program.
        QTest::newRow("installed") << true << ours << QStringList{};
        QTest::newRow("installed, user's own file")
            << true << theirs << QStringList{OldLocalDesktopEntryFile};
        QTest::newRow("build folder") << false << ours << registration;
        QTest::newRow("build folder, user's own file")
            << false << theirs << (registration + QStringList{OldLocalDesktopEntryFile});
    }
    void userRegistrationGivesWayToTheInstalledOne()
    {
        QFETCH(bool, installed);
        QFETCH(QByteArray, oldEntry);
        QFETCH(QStringList, userFilesLeft);
        QTemporaryDir home;
        QTemporaryDir system;
        // The build-folder registration comes first, and only then is the file with the old entry
        // name written, so the run below has to deal with both.
        QVERIFY(Register(u"/home/li/velmora/build/src/velmora"_s, home.path()));
        QVERIFY(Touch(home.filePath(OldLocalDesktopEntryFile)));
        QFile old(home.filePath(OldLocalDesktopEntryFile));
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write(oldEntry) == oldEntry.size());
        old.close();
        // An installed package is imitated by empty package and entry files in the system data
        // folder passed below.
        if (installed) {
            QVERIFY(Touch(system.filePath(MimePackageFile)));
            QVERIFY(Touch(system.filePath(DesktopEntryFile)));
        }

        QVERIFY(RegisterFileType(Program, home.path(), {system.path()}));
        for (const QString &file :
             {MimePackageFile, LocalDesktopEntryFile, ScalableIconFile, OldLocalDesktopEntryFile})
            QCOMPARE(QFile::exists(home.filePath(file)), userFilesLeft.contains(file));
        // The rebuilt desktop database should still list the type only when a user registration
        // remains, that is when nothing is installed.
        if (HaveTool(u"update-desktop-database"_s))
            QCOMPARE(Text(home.filePath(AppsCache)).contains(u"application/x-velmora-lrm="_s), !installed);
    }

    void execLineQuoting_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("exec");
        // Plain literals rather than raw ones: moc 6.4 misreads a raw string holding \".
        QTest::newRow("plain") << Program << u"\"/opt/velmora/bin/velmora\" %f"_s;
        QTest::newRow("space") << u"/home/li ming/Velmora 1.0/velmora"_s
                               << u"\"/home/li ming/Velmora 1.0/velmora\" %f"_s;
        // Inside the quoted argument a double quote is escaped as \", and the file's string
        // escaping then doubles that backslash, so the file holds \\". The dollar and backtick get
        // the same treatment, and a backslash becomes four.
        QTest::newRow("double quote") << u"/opt/a\"b/velmora"_s << u"\"/opt/a\\\\\"b/velmora\" %f"_s;
        QTest::newRow("dollar") << u"/opt/$HOME/velmora"_s << u"\"/opt/\\\\$HOME/velmora\" %f"_s;
        QTest::newRow("backtick") << u"/opt/`id`/velmora"_s << u"\"/opt/\\\\`id\\\\`/velmora\" %f"_s;
        QTest::newRow("backslash") << u"/opt/a\\b/velmora"_s << u"\"/opt/a\\\\\\\\b/velmora\" %f"_s;
        // A percent sign is doubled so that %f in the path is not read as a field code. Only the
        // trailing %f stays a field code.
        QTest::newRow("percent") << u"/opt/100%f/velmora"_s << u"\"/opt/100%%f/velmora\" %f"_s;
        // The line break is written as the two characters backslash and n, so the entry stays on
        // one line. The shell characters in the next row stay as they are because they sit inside
        // the quotes.
        QTest::newRow("line break") << u"/opt/a\nb/velmora"_s << u"\"/opt/a\\nb/velmora\" %f"_s;
        QTest::newRow("shell words") << u"/opt/a;rm -rf ~|x&y/velmora"_s
                                     << u"\"/opt/a;rm -rf ~|x&y/velmora\" %f"_s;
        QTest::newRow("chinese") << u"/home/王秀兰/任免表/velmora"_s
                                 << u"\"/home/王秀兰/任免表/velmora\" %f"_s;
    }
    void execLineQuoting()
    {
        QFETCH(QString, path);
        QFETCH(QString, exec);
        QCOMPARE(DesktopExecLine(path), exec);
    }

    // Office suites find an installed face of the same kind for every face the documents name.
    void fontAliasesResolveTheDocumentsFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        // The expected families are what fc-match picks once the aliases are installed, so these
        // rows pass only where those fonts are installed.
        QTest::newRow("Song") << u"宋体"_s << u"AR PL UMing CN"_s;
        QTest::newRow("new Song") << u"新宋体"_s << u"AR PL UMing CN"_s;
        QTest::newRow("Hei") << u"黑体"_s << u"WenQuanYi Micro Hei"_s;
        QTest::newRow("Founder Hei") << u"方正黑体_GB18030"_s << u"WenQuanYi Micro Hei"_s;
        QTest::newRow("Kai") << u"楷体_GB2312"_s << u"AR PL UKai CN"_s;
        QTest::newRow("Times") << u"Times New Roman"_s << u"Liberation Serif"_s;
    }
    void fontAliasesResolveTheDocumentsFaces()
    {
        QFETCH(QString, face);
        QFETCH(QString, family);
        QTemporaryDir config;
        // The system file named here does not exist, so the user's copy is written, and its bytes
        // must equal FontAliases().
        QVERIFY(InstallFontAliases(config.path(), config.filePath(u"no-system-file"_s)));
        QCOMPARE(Contents(config.filePath(FontAliasesFile)), FontAliases());
        QCOMPARE(MatchedFamily(face, config.path()), family);
    }

    // Like the registration, the aliases are rewritten only when they changed, and a system-wide
    // copy makes the user's unnecessary.
    void fontAliasesAreWrittenOnlyWhenNeeded()
    {
        QTemporaryDir config;
        const QString file = config.filePath(FontAliasesFile);
        const QString systemFile = config.filePath(u"system.conf"_s);
        QVERIFY(InstallFontAliases(config.path(), systemFile));
        // With the time moved back a day, an install that changes nothing must leave the time as
        // it is.
        const QDateTime past = QDateTime::currentDateTime().addDays(-1);
        QVERIFY(SetModified(file, past));
        QVERIFY(InstallFontAliases(config.path(), systemFile));
        QCOMPARE(Modified(file), past);

        // Once a system file exists, even an empty one, a fresh install writes no user copy.
        QVERIFY(QFile::remove(file));
        QFile system(systemFile);
        QVERIFY(system.open(QIODevice::WriteOnly));
        system.close();
        QVERIFY(InstallFontAliases(config.path(), systemFile));
        QVERIFY(!QFile::exists(file));
    }

    // Three calls must fail: a data folder below a plain file, a relative data folder, and a
    // relative program path. The last check shows that the relative program left no entry in the
    // folder.
    void unusableFolderFails()
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(u"plain"_s);
        QFile file(plain);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!Register(Program, plain + u"/share"_s));
        QVERIFY(!Register(Program, u"relative/share"_s));
        QVERIFY(!Register(u"velmora"_s, dir.path()));
        QVERIFY(!QFile::exists(dir.filePath(DesktopEntryFile)));
    }
};

// The moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFileType)
#include "tst_filetype.moc"
