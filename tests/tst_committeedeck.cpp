#include "DocxFixture.h"
#include "EditorFixture.h"

#include "app/FailureText.h"
#include "app/FontAliases.h"
#include "app/FormFolder.h"
#include "deck/CommitteeDeck.h"
#include "deck/PptxDeck.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "ooxml/ZipPackage.h"
#include "print/FormListDialog.h"
#include "text/GbkText.h"

#include <QPlainTextEdit>
#include <QPointF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace velmora;

namespace {

QString Output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Converts the deck to PDF beside it and answers the PDF's text.
QString PdfText(const QString &pptx, const QString &home)
{
    QProcess office;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home);
    office.setProcessEnvironment(env);
    const QString folder = QFileInfo(pptx).absolutePath();
    office.start(u"soffice"_s, {u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, folder, pptx});
    office.waitForFinished(180000);
    QProcess text;
    text.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s,
                                folder + u'/' + QFileInfo(pptx).completeBaseName() + u".pdf"_s, u"-"_s});
    text.waitForFinished(30000);
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A word of the converted deck: its page (from 1), its text and its box in points.
struct PdfWord
{
    int page;
    QString text;
    QRectF box;
};

QList<PdfWord> PdfWords(const QString &pdf)
{
    static const QRegularExpression word(u"<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" "
                                         "yMax=\"([-\\d.]+)\">([^<]*)</word>|<page "_s);
    QList<PdfWord> words;
    int page = 0;
    for (const QRegularExpressionMatch &match :
         word.globalMatch(Output(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s}))) {
        if (match.captured(0).startsWith(u"<page"_s)) {
            ++page;
            continue;
        }
        words.append({page, match.captured(5),
                      QRectF(QPointF(match.captured(1).toDouble(), match.captured(2).toDouble()),
                             QPointF(match.captured(3).toDouble(), match.captured(4).toDouble()))});
    }
    return words;
}

// The pages that show `text`.
QList<int> PagesWith(const QList<PdfWord> &words, const QString &text)
{
    QList<int> pages;
    for (const PdfWord &word : words)
        if (word.text.contains(text) && !pages.contains(word.page))
            pages.append(word.page);
    return pages;
}

// How many lines the words inside `area` of a page stand on.
int LinesIn(const QList<PdfWord> &words, int page, const QRectF &area)
{
    QList<double> tops;
    for (const PdfWord &word : words) {
        if (word.page != page || !area.contains(word.box.center()))
            continue;
        if (std::none_of(tops.cbegin(), tops.cend(),
                         [&](double top) { return qAbs(top - word.box.top()) < 3; }))
            tops.append(word.box.top());
    }
    return int(tops.size());
}

// How many lines the text box named `shape` of the first slide naming `text` holds as written.
int WrittenLines(const QString &pptx, const QString &text, const QString &shape)
{
    for (const QString &entry : ZipEntryNames(pptx)) {
        const QString xml = QString::fromUtf8(ZipEntry(pptx, entry.toUtf8()));
        if (!entry.startsWith(u"ppt/slides/slide"_s) || !xml.contains(text))
            continue;
        const QString body = xml.mid(xml.indexOf(u"name=\""_s + shape + u'"'));
        const QString box = body.left(body.indexOf(u"</p:txBody>"_s));
        return int(box.count(u"<a:p>"_s) + box.count(u"<a:p "_s) + box.count(u"<a:br"_s));
    }
    return 0;
}

} // namespace

class TestCommitteeDeck : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private Q_SLOTS:
    void initTestCase()
    {
        // Decks and reports go to the desktop: keep it inside the test.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(u"config"_s)));
    }

    void deckHasASlidePerPersonAndTwoMorePerMaterial()
    {
        Editor editor;
        // Twelve findings: more than one slide holds even at the smallest size.
        QStringList material{u"一、政治素质好。理想信念坚定。"_s};
        for (int finding = 2; finding <= 12; ++finding)
            material.append(ChineseNumeral(finding) +
                            u"、工作实绩突出。牵头推进重点项目建设，协调解决企业发展中的困难和问题，"
                            "推动全市工业经济平稳增长，得到干部群众的广泛认可。"_s);
        // Opinions solicited of more than a slide can hold even at the smallest size.
        const QString opinions = u"2024年3月12日至3月20日，征求了市纪委监委、市委巡察办、市审计局、市信访局、"
                                 "市公安局、市卫生健康委等16个单位意见，"_s.repeated(16) +
                                 u"均无不良反映，同意提拔任用。"_s;
        material +=
            {u"三、民主推荐情况：共１２０人参加会议推荐，得推荐票１１０票，得票率９１.７％。"_s,
             u"四、主要不足：有时急躁。"_s, u"五、征求意见情况："_s + opinions, u"考察人：张三　李四"_s};
        QVERIFY(WriteMaterialDocx(editor.forms() + u'/' + MaterialFileName(u"李明远"_s) + u'x', material));
        // A senior cadre's proposed post of 120 characters keeps the table on its slide.
        {
            FormDocument form;
            const QString file = editor.forms() + u"/李明远.lrm"_s;
            QVERIFY(!form.loadFormFile(file));
            form.sheet().setText(
                FieldKey::DutyTo,
                u"某市工业和信息化局党组成员、副局长，市国防动员办公室副主任（兼），"_s.repeated(4).left(
                    120));
            QVERIFY(!form.writeFormFile(file));
        }
        // Lines with many digits, each wider than half a Chinese character.
        {
            FormDocument form;
            const QString file = editor.forms() + u"/王秀兰.lrm"_s;
            QVERIFY(!form.loadFormFile(file));
            form.sheet().setText(
                FieldKey::Duty,
                u"2019年10月起任某市第12中学党委书记、校长，2023年5月兼任某市第3中学党总支书记"_s);
            form.sheet().setText(FieldKey::DutyTo,
                                 u"某市教育局党组成员、副局长，2024年6月至2027年6月挂任某县副县长"_s);
            form.sheet().setText(FieldKey::DutyOff,
                                 u"某市第12中学校长，某市第3中学党总支书记（2023年5月兼任）"_s);
            QVERIFY(!form.writeFormFile(file));
        }
        // This person's material is no document at all: the deck is built without it and says so.
        const QString unreadable = editor.forms() + u'/' + MaterialFileName(u"阿依古丽·买买提"_s);
        QVERIFY(WriteAll(unreadable, QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(2048, '\0')));
        editor.prompter.onDialog = [&](QDialog &) {
            editor.window->formListDialog().selectionEdit->setPlainText(
                u"李明远k\n王秀兰\n无此人\n阿依古丽·买买提K"_s);
            return int(QDialog::Accepted);
        };
        editor.window->buildCommitteeDeck();
        const QString path = DesktopFolder() + CommitteeDeckFileName(Today);
        QCOMPARE(editor.prompter.openedDocuments, QStringList({path}));
        QCOMPARE(editor.prompter.messages.size(), 2);
        QVERIFY(editor.prompter.messages.first().text.contains(u"无此人"_s));
        // In the editor's words for that material (see tst_failuretexts).
        QCOMPARE(editor.prompter.lastText(),
                 UnreadableMaterialText(
                     {u"阿依古丽·买买提"_s, {Failure::ReadMaterial, Failure::NotAMaterial, unreadable, {}}}));
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"阿依古丽·买买提"_s);

        PptxDeck deck;
        QVERIFY(!deck.open(path));
        // A continued post starts under the text after its label: by a hanging indent, not by blanks.
        const QString firstBasic = QString::fromUtf8(ZipEntry(path, "ppt/slides/slide5.xml"));
        QVERIFY2(firstBasic.contains(
                     QRegularExpression(u"marL=\"(\\d+)\" indent=\"-\\1\"><a:lnSpc>(.(?!</a:p>))*<a:br"_s)),
                 qPrintable(firstBasic));
        QVERIFY(!firstBasic.contains(u"<a:t>　　　　　"_s));
        QVERIFY(!firstBasic.contains(u"<a:t>          "_s));
        // The findings go on over slides of their own.
        QVERIFY2(deck.slideCount() > 1 + 3 + 2 * 2, qPrintable(QString::number(deck.slideCount())));

        for (const QString &entry : ZipEntryNames(path))
            QVERIFY2(!entry.endsWith(u'/'), qPrintable(entry));

        // Opened as the program leaves the user's desktop: the deck's faces resolve, on 4:3 slides.
        QVERIFY(InstallFontAliases({}, m_home.filePath(u"no-system-file"_s)));
        const QString text = PdfText(path, m_home.filePath(u"office"_s));
        const QString pdf =
            QFileInfo(path).absolutePath() + u'/' + QFileInfo(path).completeBaseName() + u".pdf"_s;
        QVERIFY(Output(u"pdfinfo"_s, {pdf}).contains(u"720 x 540 pts"_s));
        const QString fonts = Output(u"pdffonts"_s, {pdf});
        QVERIFY2(!fonts.contains(u"DejaVu"_s), qPrintable(fonts));
        for (const QString &expected :
             {u"一、基本情况"_s, u"王秀兰同志基本情况"_s, u"收回"_s, u"110"_s, u"一是一、政治素质好。"_s,
              u"考察人：张三"_s, u"现任职务："_s, u"三、考察情况（续）"_s})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        QVERIFY(text.simplified().remove(u' ').contains(u"均无不良反映，同意提拔任用。"_s));
        // Every word lies on its slide.
        const QList<PdfWord> words = PdfWords(pdf);
        QVERIFY(words.size() > 100);
        const auto where = [](const PdfWord &word) {
            return u"page %1: %2 at %3,%4-%5,%6"_s.arg(word.page)
                .arg(word.text)
                .arg(word.box.left())
                .arg(word.box.top())
                .arg(word.box.right())
                .arg(word.box.bottom());
        };
        for (const PdfWord &word : words)
            QVERIFY2(QRectF(0, 0, 720.5, 540.5).contains(word.box), qPrintable(where(word)));
        // The basic slide's lines stay inside the summary box (210 pt from the left, 495 pt wide) as
        // they were written: the viewer wraps none of them again.
        // Each basic slide, found in the PDF and in the deck by a text of its own.
        const QList<std::pair<QString, QString>> basicSlides = {
            {u"王秀兰同志基本情况"_s, u"王秀兰同志基本情况"_s},
            {u"1975"_s, u"1975年3月生"_s},
            {u"1990"_s, u"1990年4月生"_s}};
        const QRectF summaryBox(205, 68, 505, 460);
        for (const auto &[shown, written] : basicSlides) {
            const QList<int> basic = PagesWith(words, shown);
            QCOMPARE(basic.size(), 1);
            for (const PdfWord &word : words)
                if (word.page == basic.first() && summaryBox.contains(word.box.center()))
                    QVERIFY2(word.box.right() <= 705.5, qPrintable(where(word)));
            const int lines = WrittenLines(path, written, u"基本情况"_s);
            QVERIFY2(lines >= 6, qPrintable(QString::number(lines)));
            QCOMPARE(LinesIn(words, basic.first(), summaryBox), lines);
        }
        // On the investigation slides each text keeps to its own box: the title, the findings, the
        // opinions and the examiners, one below the other.
        const QList<QPair<double, double>> bands = {{18, 64}, {76, 376}, {384, 448}, {456, 526}};
        const QList<int> investigation = PagesWith(words, u"三、考察情况"_s);
        QVERIFY(investigation.size() > 2);
        for (const PdfWord &word : words) {
            if (!investigation.contains(word.page))
                continue;
            QVERIFY2(std::any_of(bands.cbegin(), bands.cend(),
                                 [&](const auto &band) {
                                     return word.box.top() >= band.first - 2 &&
                                            word.box.bottom() <= band.second + 2;
                                 }),
                     qPrintable(where(word)));
        }

        // A second run the same day asks before replacing the first deck.
        editor.prompter.answers = {QMessageBox::Cancel};
        editor.window->buildCommitteeDeck();
        QCOMPARE(editor.prompter.lastText(), path + u" 文件已存在，是否覆盖？"_s + QString(22, u' '));
    }

    // A long summary shrinks in half-point steps until it fits the box, down to a floor.
    void summaryFontSize_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<double>("size");
        QTest::newRow("short") << 9 << 1.5 << 22.0;
        QTest::newRow("fits as it is") << 13 << 1.3 << 22.0;
        QTest::newRow("long") << 16 << 1.3 << 17.5;
        QTest::newRow("very long") << 60 << 1.3 << SmallestSummaryPt;
    }
    void summaryFontSize()
    {
        QFETCH(int, lines);
        QFETCH(double, spacing);
        QFETCH(double, size);
        QCOMPARE(SummaryFontSize(lines, spacing, 455), size);
    }

    void checkReportGoesToTheDesktop()
    {
        Editor editor;
        editor.prompter.onDialog = [&](QDialog &) {
            editor.window->formListDialog().selectionEdit->setPlainText(u"王秀兰K"_s);
            return int(QDialog::Accepted);
        };
        editor.window->writeCheckReport();
        const QByteArray report = ReadAll(DesktopFolder() + u"PPT基本内容检对.txt"_s);
        QVERIFY(report.startsWith(Gbk::Encode(u"\u3000\u3000王秀兰，女，"_s)));
        QVERIFY(report.endsWith(QByteArray(49, '-') + "\r\n"));
        QVERIFY(!editor.action(u"checkReport"_s)->isVisible());
    }

    // The opinions solicited shrink in their own box; longer ones follow the findings, line by line
    // over further slides where they are longer than a slide, and nothing of them is lost.
    void opinionsFitTheirBoxOrFollowTheFindings_data()
    {
        QTest::addColumn<QString>("opinions");
        QTest::addColumn<bool>("inTheirBox");
        QTest::addColumn<int>("slides");
        const QString sentence = u"征求了市纪委监委、市委巡察办、市审计局等16个单位意见，"_s;
        QTest::newRow("short") << u"均无不良反映。"_s << true << 1;
        QTest::newRow("smaller in their box") << sentence.repeated(2) + u"均无不良反映。"_s << true << 1;
        QTest::newRow("after the findings") << sentence.repeated(12) + u"均无不良反映。"_s << false << 1;
        QTest::newRow("over several slides") << sentence.repeated(60) + u"均无不良反映。"_s << false << 4;
    }
    void opinionsFitTheirBoxOrFollowTheFindings()
    {
        QFETCH(QString, opinions);
        QFETCH(bool, inTheirBox);
        QFETCH(int, slides);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(Samples + u"/李明远.lrm"_s, folder.filePath(u"李明远.lrm"_s)));
        QVERIFY(WriteMaterialDocx(folder.filePath(MaterialFileName(u"李明远"_s) + u'x'),
                                  {u"一、政治素质好。"_s, u"二、工作实绩突出。"_s,
                                   u"四、征求意见情况："_s + opinions, u"考察人：张三"_s}));
        FormDocument form;
        const QString path = folder.filePath(u"deck.pptx"_s);
        Failure failure;
        QVERIFY(BuildCommitteeDeck(form,
                                   {{u"李明远K"_s}, folder.path() + u'/', folder.path() + u'/', Today, Today},
                                   path, nullptr, nullptr, failure));
        PptxDeck deck;
        QVERIFY(!deck.open(path));
        QString findings;
        QStringList boxes;
        for (int slide = 1; slide <= deck.slideCount(); ++slide) {
            if (deck.text(slide, 1).startsWith(u"三、考察情况"_s)) {
                findings += deck.text(slide, 2).remove(u'\n');
                boxes.append(deck.text(slide, 4));
            }
        }
        QCOMPARE(boxes.size(), slides);
        const QString shown = u"　　四、征求意见情况："_s + opinions;
        QCOMPARE(boxes.last(), inTheirBox ? shown : QString());
        QCOMPARE(findings.contains(shown), !inTheirBox);
        QVERIFY(findings.startsWith(u"    一是一、政治素质好。"_s));
    }

    // A material no report holds fills a bounded number of slides, each no larger than a full one: a finding
    // of millions of characters goes on over at most MaxInvestigationSlides slides, an examiners' block
    // takes at most a slide's worth. What is left out is named.
    void hugeMaterialFillsBoundedSlides_data()
    {
        QTest::addColumn<QByteArray>("material");
        QTest::addColumn<int>("slides");
        QTest::addColumn<QString>("leftOut"); // the failure's detail; empty: the material is used whole
        const QByteArray findings = u"一、政治素质好。\n"_s.toUtf8();
        QTest::newRow("examiners of a few lines")
            << findings + u"考察人：张三\n李四\n\n2024年6月1日\n"_s.toUtf8() << 1 + 2 + 1 << QString();
        QTest::newRow("findings of four million characters")
            << u"一、"_s.toUtf8() + QString(4'000'000, u'某').toUtf8() + u"。\n考察人：张三"_s.toUtf8()
            << 1 + 2 + 50 << u"more than 50 investigation slides"_s;
        QTest::newRow("examiners of 900,000 lines")
            << findings + u"考察人：张三\n"_s.toUtf8() + u"李四\n"_s.toUtf8().repeated(900'000) << 1 + 2 + 1
            << u"an examiners' block longer than a slide"_s;
        QTest::newRow("examiners of three million line breaks")
            << u"<html><body><p>一、政治素质好。</p><p>考察人：张三"_s.toUtf8() +
                   QByteArray("<br>").repeated(3 << 20) + "</p></body></html>"
            << 1 + 2 + 1 << u"an examiners' block longer than a slide"_s;
    }
    void hugeMaterialFillsBoundedSlides()
    {
        QFETCH(QByteArray, material);
        QFETCH(int, slides);
        QFETCH(QString, leftOut);
        QTemporaryDir folder;
        QVERIFY(QFile::copy(Samples + u"/王秀兰.lrm"_s, folder.filePath(u"王秀兰.lrm"_s)));
        const QString materialPath = folder.filePath(MaterialFileName(u"王秀兰"_s));
        QVERIFY(WriteAll(materialPath, material));
        FormDocument form;
        const QString path = folder.filePath(u"deck.pptx"_s);
        Failure failure;
        QList<UnreadableMaterial> cut;
        QVERIFY(BuildCommitteeDeck(form,
                                   {{u"王秀兰K"_s}, folder.path() + u'/', folder.path() + u'/', Today, Today},
                                   path, nullptr, &cut, failure));
        PptxDeck deck;
        QVERIFY(!deck.open(path));
        QCOMPARE(deck.slideCount(), slides);
        QVERIFY(deck.text(deck.slideCount(), 5).startsWith(u"考察人：张三"_s));
        QList<PackagePart> parts;
        QVERIFY(!ReadPackage(path, parts, Failure::WriteDeck));
        for (const PackagePart &part : std::as_const(parts))
            QVERIFY2(!part.name.startsWith("ppt/slides/") || part.bytes.size() < 256 * 1024,
                     part.name.constData());
        // What is left out is named.
        QCOMPARE(cut.size(), leftOut.isEmpty() ? 0 : 1);
        if (leftOut.isEmpty())
            return;
        QCOMPARE(cut.first().person, u"王秀兰"_s);
        QCOMPARE(cut.first().failure.task, Failure::ReadMaterial);
        QCOMPARE(cut.first().failure.code, Failure::TooLarge);
        QCOMPARE(cut.first().failure.path, materialPath);
        QCOMPARE(cut.first().failure.detail, leftOut);
    }

    // Lines that name no readable form (one outside the folder among them) leave the old files.
    // A field of megabytes costs no more than a full slide: only what can show is laid out.
    void hugeFieldLaysOutOnlyWhatShows()
    {
        QTemporaryDir folder;
        const QByteArray sample = ReadAll(Samples + u"/李明远.lrm"_s);
        QByteArray record = sample;
        record.replace(Gbk::Encode(u"\"李明远\""_s), '"' + Gbk::Encode(u"某"_s).repeated(2 << 20) + '"');
        QVERIFY(record.size() > sample.size());
        QVERIFY(WriteAll(folder.filePath(u"某.lrm"_s), record));
        FormDocument form;
        const QString path = folder.filePath(u"deck.pptx"_s);
        QStringList leftOut;
        Failure failure;
        QVERIFY(BuildCommitteeDeck(form,
                                   {{u"某"_s}, folder.path() + u'/', folder.path() + u'/', Today, Today},
                                   path, &leftOut, nullptr, failure));
        QVERIFY(leftOut.isEmpty());
        QList<PackagePart> parts;
        QVERIFY(!ReadPackage(path, parts, Failure::WriteDeck));
        for (const PackagePart &part : parts)
            QVERIFY2(!part.name.startsWith("ppt/slides/") || part.bytes.size() < 64 * 1024,
                     part.name.constData());
    }

    void noReadableFormWritesNothing_data()
    {
        QTest::addColumn<bool>("deck");
        QTest::newRow("check report") << false;
        QTest::newRow("deck") << true;
    }
    void noReadableFormWritesNothing()
    {
        QFETCH(bool, deck);
        Editor editor;
        const QString path = deck ? DesktopFolder() + CommitteeDeckFileName(Today)
                                  : DesktopFolder() + u"PPT基本内容检对.txt"_s;
        QVERIFY(WriteAll(path, "old"));
        editor.prompter.answers = {QMessageBox::Ok}; // replace the deck of the day
        editor.prompter.onDialog = [&](QDialog &) {
            editor.window->formListDialog().selectionEdit->setPlainText(u"../forms/王秀兰\n无此人K"_s);
            return int(QDialog::Accepted);
        };
        if (deck)
            editor.window->buildCommitteeDeck();
        else
            editor.window->writeCheckReport();
        QCOMPARE(ReadAll(path), QByteArray("old"));
        QVERIFY(editor.prompter.lastText().startsWith(
            u"以下人员的任免表无法读取，已略过：\n../forms/王秀兰\n无此人"_s));
        QVERIFY(editor.prompter.openedDocuments.isEmpty());
    }
};

QTEST_MAIN(TestCommitteeDeck)
#include "tst_committeedeck.moc"
