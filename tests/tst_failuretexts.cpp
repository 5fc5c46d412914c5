#include "FailureMessage.h"
#include "app/FailureText.h"
#include "deck/CommitteeDeck.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTranslator>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

// Not a name a translation would touch, and in Chinese like the files users have.
const QString Path = u"/存档/王秀兰同志考察材料.doc"_s;

// The words of a message outside the file's name that are not Chinese; the editor's and the Chinese
// tool's messages may name only a Word document and GBK text so.
QString LatinWords(QString message)
{
    message.remove(Path);
    for (const QString &name : {u"Word"_s, u"GBK"_s})
        message.remove(name);
    QStringList words;
    for (const QRegularExpressionMatch &match : QRegularExpression(u"[A-Za-z]+"_s).globalMatch(message))
        words.append(match.captured());
    return words.join(u' ');
}

} // namespace

// Every cause of a failure, whatever was being done, has words of its own in the editor and in
// velmora-cli (in English and in Chinese): one language, the file named once.
class TestFailureTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_chinese.load(QStringLiteral(VELMORA_CLI_TRANSLATION))); }

    void everyCauseHasItsWords_data()
    {
        QTest::addColumn<Failure::Task>("task");
        const QList<std::pair<const char *, Failure::Task>> tasks = {
            {"read a form", Failure::ReadForm},
            {"keep a form", Failure::KeepForm},
            {"write a form", Failure::WriteForm},
            {"read a material", Failure::ReadMaterial},
            {"write a Word document", Failure::WriteWordDocument},
            {"write the deck", Failure::WriteDeck},
            {"write a file", Failure::WriteFile},
        };
        for (const auto &[name, task] : tasks)
            QTest::newRow(name) << task;
    }
    void everyCauseHasItsWords()
    {
        QFETCH(Failure::Task, task);
        QSet<QString> editor, english, chinese;
        for (int code = Failure::None + 1; code <= Failure::LastCause; ++code) {
            const Failure failure{task, Failure::Cause(code), Path, {}};

            const QString text = FailureText(failure);
            QVERIFY2(text.count(Path) == 1, qPrintable(text));
            QVERIFY2(LatinWords(text).isEmpty(), qPrintable(text));
            editor.insert(text);

            const QString inEnglish = FailureMessage(failure);
            QVERIFY2(inEnglish.count(Path) == 1, qPrintable(inEnglish));
            english.insert(inEnglish);

            QCoreApplication::installTranslator(&m_chinese);
            const QString inChinese = FailureMessage(failure);
            QCoreApplication::removeTranslator(&m_chinese);
            QVERIFY2(inChinese.count(Path) == 1, qPrintable(inChinese));
            QVERIFY2(LatinWords(inChinese).isEmpty(), qPrintable(inChinese));
            chinese.insert(inChinese);
        }
        // No two causes share their words.
        const qsizetype causes = Failure::LastCause;
        QCOMPARE(editor.size(), causes);
        QCOMPARE(english.size(), causes);
        QCOMPARE(chinese.size(), causes);
    }

    // The system's own words go with the English message only, never into the editor's.
    void detailIsForTheEnglishToolOnly()
    {
        const Failure failure{Failure::WriteFile, Failure::WriteFailed, Path, u"Input/output error"_s};
        QVERIFY(!FailureText(failure).contains(failure.detail));
        if (SpeaksChinese())
            QVERIFY(!FailureMessage(failure).contains(failure.detail));
        else
            QVERIFY(FailureMessage(failure).endsWith(u": Input/output error)"_s));
    }

    // A material the deck could not use, or not whole, is told in one sentence naming the person and
    // the file; velmora-cli names both too, in either language.
    void unreadableMaterialIsNamed_data()
    {
        QTest::addColumn<QString>("person");
        QTest::addColumn<Failure::Cause>("cause");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("partly");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing")
            << u"王秀兰"_s << Failure::Missing << Path << false
            << u"找不到王秀兰同志的考察材料“王秀兰同志考察材料.doc”，其幻灯片未含考察材料。"_s;
        QTest::newRow("no material")
            << u"阿依古丽·买买提"_s << Failure::NotAMaterial << u"/存档/阿依古丽·买买提同志考察材料.doc"_s
            << false
            << u"无法读取阿依古丽·买买提同志的考察材料“阿依古丽·买买提同志考察材料.doc”，其幻灯片未含考察材料。"_s;
        QTest::newRow("too large to read")
            << u"王秀兰"_s << Failure::TooLarge << u"/存档/王秀兰同志考察材料.txt"_s << false
            << u"王秀兰同志的考察材料“王秀兰同志考察材料.txt”过大，无法读取，其幻灯片未含考察材料。"_s;
        QTest::newRow("cut at the slides' bound")
            << u"王秀兰"_s << Failure::TooLarge << u"/存档/王秀兰同志考察材料.docx"_s << true
            << u"王秀兰同志的考察材料“王秀兰同志考察材料.docx”过长，幻灯片只含其中能放下的部分（考察情况至多50张，考察人一张）。"_s;
    }
    void unreadableMaterialIsNamed()
    {
        QFETCH(QString, person);
        QFETCH(Failure::Cause, cause);
        QFETCH(QString, path);
        QFETCH(bool, partly);
        QFETCH(QString, text);
        const UnreadableMaterial material{person, {Failure::ReadMaterial, cause, path, {}}, partly};
        QCOMPARE(UnreadableMaterialText(material), text);

        const QString inEnglish = FailureMessage(material.failure);
        QVERIFY2(inEnglish.contains(person) && inEnglish.contains(path), qPrintable(inEnglish));
        QCoreApplication::installTranslator(&m_chinese);
        const QString inChinese = FailureMessage(material.failure);
        QCoreApplication::removeTranslator(&m_chinese);
        QVERIFY2(inChinese.contains(person) && inChinese.contains(path), qPrintable(inChinese));
    }

private:
    QTranslator m_chinese;
};

QTEST_MAIN(TestFailureTexts)
#include "tst_failuretexts.moc"
