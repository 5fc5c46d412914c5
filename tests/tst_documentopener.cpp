#include "app/DocumentOpener.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace velmora;

using namespace Qt::StringLiterals;

// The editor opens what it wrote with the desktop's launcher and hears when nothing opened it.
class TestDocumentOpener : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tellsWhenNothingOpensTheDocument_data()
    {
        QTest::addColumn<QByteArray>("launcher");
        QTest::addColumn<bool>("reported");
        // xdg-open exits with 3 when it finds no application, 4 when the one it started failed.
        QTest::newRow("opened") << QByteArray("exit 0") << false;
        QTest::newRow("no application") << QByteArray("exit 3") << true;
        QTest::newRow("application failed") << QByteArray("exit 4") << true;
        QTest::newRow("launcher killed") << QByteArray("kill -9 $$") << true;
    }
    void tellsWhenNothingOpensTheDocument()
    {
        QFETCH(QByteArray, launcher);
        QFETCH(bool, reported);
        QTemporaryDir dir;
        const QString script = dir.filePath(u"xdg-open"_s);
        const QString given = dir.filePath(u"given"_s);
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf %s \"$1\" > '" + given.toUtf8() + "'\n" + launcher + "\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        DocumentOpener opener(script);
        QSignalSpy notOpened(&opener, &DocumentOpener::notOpened);
        const QString document = dir.filePath(u"张三 的_干部任免审批表.docx"_s);
        opener.open(document);
        QTRY_VERIFY(QFile::exists(given));
        // Long enough for the launcher to end and its end to be heard.
        QTRY_COMPARE_WITH_TIMEOUT(notOpened.size(), reported ? 1 : 0, 5000);
        QTest::qWait(reported ? 0 : 300);
        QCOMPARE(notOpened.size(), reported ? 1 : 0);
        if (reported)
            QCOMPARE(notOpened.first().first().toString(), document);
        QFile written(given);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()), document);
    }
};

QTEST_MAIN(TestDocumentOpener)
#include "tst_documentopener.moc"
