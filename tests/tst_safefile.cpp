#include "TestFiles.h"

#include "app/FileStamp.h"
#include "app/SafeFile.h"
#include "app/TemporaryFiles.h"
#include "deck/CommitteeDeck.h"
#include "listing/ListTable.h"
#include "listing/SheetExport.h"
#include "print/FormPainter.h"
#include "word/WordDocuments.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace velmora;

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::function<bool(const QString &)>)

namespace {

const QDate Today(2024, 6, 30);
const QByteArray OldBytes = "the old file, which must survive\n";

// While it lives, no file of this process may grow beyond `bytes`: a write past that point fails
// with EFBIG, as a write to a full disk fails with ENOSPC. The signal that would end the process
// is ignored, so the failure shows as the write's error.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved;
};

// The id of a process that has ended.
qint64 EndedProcessId()
{
    QProcess process;
    process.start(u"true"_s, {});
    process.waitForStarted();
    const qint64 id = process.processId();
    process.waitForFinished();
    return id;
}

// The name of a temporary file of `target` that process `pid` of this machine would write.
QString TemporaryNameOf(const QString &target, qint64 pid)
{
    const QString ours = QString::number(QCoreApplication::applicationPid()).rightJustified(7, u'0');
    return QFileInfo(TemporaryPathFor(target, 1))
        .fileName()
        .replace(ours, QString::number(pid).rightJustified(7, u'0'));
}

} // namespace

class TestSafeFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FixedClock m_clock{Today};
    std::unique_ptr<FormDocument> m_form;

    // Whatever is left beside the target: only the old file, no temporary one.
    QStringList filesIn(const QString &folder) const
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_form = LoadSample(u"李明远"_s, m_clock);
        QVERIFY(m_form);
    }

    void writesWholeOrNothing_data()
    {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("written");
        QTest::newRow("room for all") << qsizetype(100000) << qint64(200000) << true;
        QTest::newRow("exactly enough") << qsizetype(100000) << qint64(100000) << true;
        QTest::newRow("one byte short") << qsizetype(100000) << qint64(99999) << false;
        QTest::newRow("half") << qsizetype(100000) << qint64(50000) << false;
        QTest::newRow("no room at all") << qsizetype(10) << qint64(0) << false;
    }
    void writesWholeOrNothing()
    {
        QFETCH(qsizetype, size);
        QFETCH(qint64, limit);
        QFETCH(bool, written);
        const QString folder = m_dir.filePath(u"whole"_s);
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/target.txt"_s;
        QVERIFY(WriteAll(target, OldBytes));
        const QByteArray bytes(size, 'x');
        Failure failure;
        {
            const FileSizeLimit full(rlim_t(limit + 0));
            failure = WriteWholeFile(target, bytes);
        }
        QCOMPARE(!failure, written);
        QCOMPARE(ReadAll(target), written ? bytes : OldBytes);
        QCOMPARE(filesIn(folder), QStringList{u"target.txt"_s});
    }

    void refusesWhatIsNoFile()
    {
        const QString folder = m_dir.filePath(u"in-the-way"_s);
        QVERIFY(QDir().mkpath(folder));
        SafeFile file(folder);
        QVERIFY(!file.open());
        QVERIFY(file.failed());
        QVERIFY(!file.commit());
        QVERIFY(QFileInfo(folder).isDir());
    }

    void keepsAReadOnlyFile()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser may write any file");
        const QString target = m_dir.filePath(u"read-only.txt"_s);
        QVERIFY(WriteAll(target, OldBytes));
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
        QCOMPARE(WriteWholeFile(target, "new").code, Failure::ReadOnly);
        QCOMPARE(ReadAll(target), OldBytes);
    }

    void uncommittedFileLeavesTheOldOne()
    {
        const QString folder = m_dir.filePath(u"dropped"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/target.txt"_s;
        QVERIFY(WriteAll(target, OldBytes));
        {
            SafeFile file(target);
            QVERIFY(file.open());
            QCOMPARE(file.write("new"), qint64(3));
        }
        QCOMPARE(ReadAll(target), OldBytes);
        QCOMPARE(filesIn(folder), QStringList{u"target.txt"_s});
    }

    // What a write killed half way left beside its file is removed by the next write of that file
    // and by the editor's start in the folder, once its process is gone; nothing else is touched: not
    // a running process's, not another machine's (its process ids are not this machine's), not a
    // name a user gave a file.
    void leftoversOfKilledWritesAreRemoved_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("the next write of the file") << false;
        QTest::newRow("the start in the folder") << true;
    }
    void leftoversOfKilledWritesAreRemoved()
    {
        QFETCH(bool, wholeFolder);
        const QString folder = m_dir.filePath(u"leftovers-"_s + QString::number(wholeFolder));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/李明远.lrm"_s;
        QVERIFY(WriteAll(target, OldBytes));
        const QString dead = TemporaryNameOf(target, EndedProcessId());
        const QString otherMachine = QString(dead).replace(dead.indexOf(u".tmp-"_s) + 5, 6, u"zzzzzz"_s);
        const QStringList gone = {dead};
        QStringList kept = {u"李明远.lrm"_s,
                            TemporaryNameOf(target, ::getppid()),
                            otherMachine,
                            u"李明远.lrm.tmp-old"_s,
                            u"李明远.lrm.tmp-k3j2"_s,
                            u"notes.tmp-1"_s};
        const QString otherForm = TemporaryNameOf(folder + u"/王秀兰.lrm"_s, EndedProcessId());
        for (const QString &name : gone + kept + QStringList{otherForm})
            QVERIFY(name == u"李明远.lrm"_s || WriteAll(folder + u'/' + name, "part"));
        // However old a user's file is, its name is no leftover's.
        QFile old(folder + u"/李明远.lrm.tmp-old"_s);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(
            old.setFileTime(QDateTime::currentDateTime().addSecs(-7200), QFileDevice::FileModificationTime));
        old.close();
        if (wholeFolder)
            RemoveLeftoversIn(folder);
        else {
            QVERIFY(!WriteWholeFile(target, "new"));
            kept.append(otherForm); // another file's are left to its own next write
        }
        kept.sort();
        QCOMPARE(filesIn(folder), kept);
    }

    // A temporary name stays within the file-name limit, however long the file's own name.
    void longNamesAreWritten_data()
    {
        QTest::addColumn<int>("characters");
        QTest::newRow("244 bytes") << 80; // 80 characters of 3 bytes and ".lrm"
        QTest::newRow("253 bytes") << 83;
    }
    void longNamesAreWritten()
    {
        QFETCH(int, characters);
        const QString folder = m_dir.filePath(u"long-"_s + QString::number(characters));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u'/' + QString(characters, u'李') + u".lrm"_s;
        QVERIFY(QFile::encodeName(QFileInfo(target).fileName()).size() >= 244);
        const Failure failure = WriteWholeFile(target, "new");
        QVERIFY2(!failure, qPrintable(failure.detail));
        QCOMPARE(ReadAll(target), QByteArray("new"));
        QCOMPARE(filesIn(folder).size(), 1);
    }

    // A file rewritten from what was read is put in place only while no one else saved it since the
    // read: a colleague's save, however it was made, stays, and the rewrite is named.
    void aFileSavedSinceItWasReadIsKept_data()
    {
        QTest::addColumn<std::function<bool(const QString &)>>("change");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("not changed") << std::function([](const QString &) { return true; })
                                     << QByteArray("new");
        QTest::newRow("rewritten in place, same size") << std::function([](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadWrite) && file.write("X") == 1 && file.flush() &&
                   file.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                    QFileDevice::FileModificationTime);
        }) << QByteArray(OldBytes).replace(0, 1, "X");
        QTest::newRow("replaced by another file")
            << std::function([](const QString &path) { return !WriteWholeFile(path, "theirs"); })
            << QByteArray("theirs");
        QTest::newRow("removed") << std::function([](const QString &path) { return QFile::remove(path); })
                                 << QByteArray();
    }
    void aFileSavedSinceItWasReadIsKept()
    {
        QFETCH(std::function<bool(const QString &)>, change);
        QFETCH(QByteArray, left);
        const QString folder = m_dir.filePath(u"meanwhile-"_s + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString form = folder + u"/李明远.lrm"_s;
        QVERIFY(WriteAll(form, OldBytes));
        const FileStamp read = FileStamp::of(form);
        QString temporary;
        QVERIFY(!WriteBeside(form, "new", temporary));
        QVERIFY(change(form));

        const Failure failure = MoveIntoPlaceUnchanged(temporary, form, read);
        const bool kept = left != "new";
        QCOMPARE(failure.code, kept ? Failure::ChangedMeanwhile : Failure::None);
        if (kept)
            QCOMPARE(failure.path, form);
        QCOMPARE(QFile::exists(form) ? ReadAll(form) : QByteArray(), left);
        QCOMPARE(filesIn(folder), left.isEmpty() ? QStringList() : QStringList{u"李明远.lrm"_s});
    }

    // A chain of links stays a chain: the file at its end is the one replaced.
    void linkChainWritesItsLastTarget()
    {
        const QString folder = m_dir.filePath(u"chain"_s);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(WriteAll(folder + u"/real.lrm"_s, OldBytes));
        QVERIFY(QFile::link(u"real.lrm"_s, folder + u"/L2.lrm"_s));
        QVERIFY(QFile::link(u"L2.lrm"_s, folder + u"/C.lrm"_s));
        QVERIFY(!WriteWholeFile(folder + u"/C.lrm"_s, "new"));
        QVERIFY(QFileInfo(folder + u"/C.lrm"_s).isSymLink());
        QVERIFY(QFileInfo(folder + u"/L2.lrm"_s).isSymLink());
        QCOMPARE(ReadAll(folder + u"/real.lrm"_s), QByteArray("new"));
    }

    // A workbook is drafted beside its file, so a draft that a killed run left is removed by the next
    // write of that file, and a running one's stays.
    void leftoverDraftsAreRemoved()
    {
        const QString folder = m_dir.filePath(u"drafts"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u"/名册.xlsx"_s;
        const QString dead = QFileInfo(target).dir().filePath(TemporaryNameOf(target, EndedProcessId()));
        const QString running = QFileInfo(target).dir().filePath(TemporaryNameOf(target, ::getppid()));
        for (const QString &draft : {dead, running})
            QVERIFY(WriteAll(draft, "part"));
        ListTable table{u"名册"_s, {}, {u"姓名"_s}, {}, {{u"张三"_s}}};
        Failure failure;
        QVERIFY2(WriteListFile(table, target, failure), qPrintable(failure.detail));
        QVERIFY(!QFileInfo::exists(dead));
        QVERIFY(QFileInfo::exists(running));
        QCOMPARE(filesIn(folder).size(), 2);
    }

    // Every file the program writes keeps its old content when the disk is full.
    void everyWriterKeepsTheOldFileOnAFullDisk_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<std::function<bool(const QString &)>>("write");
        FormDocument *form = m_form.get();
        QTest::newRow("record") << u"form.lrm"_s
                                << std::function<bool(const QString &)>(
                                       [form](const QString &path) { return !form->writeFormFile(path); });
        QTest::newRow("pdf") << u"forms.pdf"_s
                             << std::function<bool(const QString &)>([form](const QString &path) {
                                    const PrintedForm printed =
                                        BuildPrintedForm(*form, {u"2024-06-30"_s, false, false}, Today);
                                    Failure failure;
                                    return WriteFormsPdf({printed}, path, u"test"_s, failure);
                                });
        QTest::newRow("word document")
            << u"approval.docx"_s << std::function<bool(const QString &)>([form](const QString &path) {
                   const DocumentFill fill = ApprovalFill(form->sheet(), Today, Today);
                   Failure failure;
                   return GenerateWordDocument(SpecOf(WordDocumentKind::Approval), fill, path,
                                               form->photo().medium(), failure);
               });
        QTest::newRow("deck") << u"deck.pptx"_s
                              << std::function<bool(const QString &)>([this](const QString &path) {
                                     FormDocument deckForm;
                                     deckForm.sheet().setUpSheet(m_clock);
                                     const QString samples = QStringLiteral(VELMORA_SAMPLES_DIR "/");
                                     const DeckRequest request{{u"李明远"_s}, samples, samples, Today, Today};
                                     Failure failure;
                                     return BuildCommitteeDeck(deckForm, request, path, nullptr, nullptr,
                                                               failure);
                                 });
        QTest::newRow("workbook") << u"sheet.xlsx"_s
                                  << std::function<bool(const QString &)>([form](const QString &path) {
                                         Failure failure;
                                         return ExportSheetWorkbook(form->sheet(), path, failure);
                                     });
    }
    void everyWriterKeepsTheOldFileOnAFullDisk()
    {
        QFETCH(QString, file);
        QFETCH(std::function<bool(const QString &)>, write);
        const QString folder = m_dir.filePath(u"full-"_s + file);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + u'/' + file;
        QVERIFY(WriteAll(target, OldBytes));
        const QString pic = PicPathFor(target);
        const bool isRecord = file.endsWith(u".lrm"_s);
        if (isRecord)
            QVERIFY(WriteAll(pic, OldBytes));
        bool written = true;
        {
            const FileSizeLimit full(200);
            written = write(target);
        }
        QVERIFY(!written);
        QCOMPARE(ReadAll(target), OldBytes);
        if (isRecord)
            QCOMPARE(ReadAll(pic), OldBytes);
        QCOMPARE(filesIn(folder).size(), isRecord ? 2 : 1);

        // With room, the same writer replaces the file.
        QVERIFY(write(target));
        QVERIFY(ReadAll(target) != OldBytes);
        QCOMPARE(filesIn(folder).size(), isRecord ? 2 : 1);
    }

    // A write cut short by a full disk says why in the system's words, not "Unknown error".
    void aShortWriteSaysWhy()
    {
        const QString target = m_dir.filePath(u"short.txt"_s);
        SafeFile file(target);
        QVERIFY(file.open());
        {
            const FileSizeLimit full(200);
            QCOMPARE(file.write(QByteArray(1000, 'x')), qint64(-1));
        }
        QVERIFY(file.failed());
        QCOMPARE(file.errorString(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    }
};

QTEST_MAIN(TestSafeFile)
#include "tst_safefile.moc"
