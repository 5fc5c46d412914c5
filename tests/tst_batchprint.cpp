/*
 * Tests choosing and printing forms. FormListDialog builds a selection text from double clicks,
 * typed lines and a pinyin filter. ChooseFormFiles turns that text into names and a folder. The
 * editor's batch print, print and preview commands pass PrintedForm lists to the Editor fixture's
 * prompter, which records previews, prints, messages and proposed file names. PreviewDialog tests
 * page through and export the pages those forms make. Each test queues answers, files or a dialog
 * handler on the prompter before a command and reads its records afterwards.
 */
#include "EditorFixture.h"

#include "print/FormListDialog.h"
#include "print/FormPrinting.h"
#include "print/PreviewDialog.h"
#include "rules/NameFilter.h"
#include "sheet/SheetView.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace velmora;

namespace {

// Reads the check mark the dialog keeps on a list item, as a Qt::CheckState.
Qt::CheckState CheckOf(const QModelIndex &index)
{
    return index.data(Qt::CheckStateRole).value<Qt::CheckState>();
}

// Runs the toolbar command of the preview captioned `text`.
void Trigger(PreviewDialog &preview, const QString &text)
{
    // Every action with that caption runs, so a caption shared by two actions fires both; nothing
    // happens when none matches.
    for (QAction *action : preview.findChildren<QAction *>()) {
        if (action->text() == text)
            action->trigger();
    }
}

// The document names of the printed forms, in order, to compare the batch order with the typed
// one.
QStringList Names(const QList<PrintedForm> &forms)
{
    QStringList names;
    for (const PrintedForm &form : forms)
        names.append(form.documentName);
    return names;
}

} // namespace

class TestBatchPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void doubleClicksBuildTheSelection()
    {
        PinyinKeys keys;
        FormListDialog dialog(keys);
        dialog.setNames({u"王秀兰"_s, u"李明远"_s, u"阿依古丽·买买提"_s});
        // The list is not shown in the order given: the last name given comes first.
        QCOMPARE(dialog.shownNames().first(), u"阿依古丽·买买提"_s);
        dialog.show();

        const QModelIndex wang = dialog.indexOf(u"王秀兰"_s);
        const QModelIndex li = dialog.indexOf(u"李明远"_s);
        // Each toggle appends the name as a line and checks its item. A second toggle of the same
        // item removes the line and clears the check, leaving the other names in order.
        dialog.toggleFormName(wang);
        dialog.toggleFormName(li);
        QCOMPARE(dialog.selectionEdit->toPlainText(), u"王秀兰\n李明远"_s);
        QCOMPARE(CheckOf(wang), Qt::Checked);
        dialog.toggleFormName(wang);
        QCOMPARE(dialog.selectionEdit->toPlainText(), u"李明远"_s);
        QCOMPARE(CheckOf(wang), Qt::Unchecked);

        // A typed line goes with the item whatever its letter case.
        dialog.setNames({u"Zhang"_s});
        // The typed line differs only in letter case, yet the toggle removes it as the same name,
        // leaving an empty selection.
        dialog.selectionEdit->setPlainText(u"ZHANG"_s);
        dialog.toggleFormName(dialog.indexOf(u"Zhang"_s));
        QCOMPARE(dialog.selectionEdit->toPlainText(), QString());

        dialog.setNames({u"甲"_s, u"乙"_s});
        // 全选 writes the shown names one per line in shown order; 全不选 clears both the text and the
        // checks.
        dialog.selectAll();
        QCOMPARE(dialog.selectionEdit->toPlainText(), dialog.shownNames().join(u'\n'));
        dialog.selectNone();
        QVERIFY(dialog.selectionEdit->toPlainText().isEmpty());
        QCOMPARE(CheckOf(dialog.indexOf(u"甲"_s)), Qt::Unchecked);
    }

    // The filter shows the names that match by name, pinyin or initials; Enter in it does what a
    // double click on the first name shown does, and "全选" takes the names shown.
    void filterNarrowsTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // The rows match a character of the name, initials, spaced pinyin, and pinyin from the
        // middle of a name. The last row uses initials over a character outside the basic plane,
        // which takes two UTF-16 units in a QString.
        QTest::newRow("name") << u"秀"_s << QStringList{u"王秀兰"_s};
        QTest::newRow("initials") << u"LMY"_s << QStringList{u"李明远"_s};
        QTest::newRow("pinyin") << u"li si"_s << QStringList{u"李四"_s};
        QTest::newRow("pinyin inside") << u"guli"_s << QStringList{u"阿依古丽·买买提"_s};
        QTest::newRow("a character beyond the basic plane") << u"wzx"_s << QStringList{u"吴\U0002A6A5祥"_s};
    }
    void filterNarrowsTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        PinyinKeys keys;
        FormListDialog dialog(keys);
        dialog.setNames({u"王秀兰"_s, u"李明远"_s, u"阿依古丽·买买提"_s, u"李四"_s, u"吴\U0002A6A5祥"_s});
        dialog.show();
        dialog.filterEdit->insert(typed);
        QCOMPARE(dialog.shownNames(), shown);
        // Enter keeps the dialog open and puts the first shown name in the selection. 全选
        // afterwards leaves the text unchanged, so a name already chosen is not added twice.
        QTest::keyClick(dialog.filterEdit, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.selectionEdit->toPlainText(), shown.first());
        dialog.selectAll();
        QCOMPARE(dialog.selectionEdit->toPlainText(), shown.first());
    }

    void longNamesShowWhole()
    {
        PinyinKeys keys;
        FormListDialog dialog(keys);
        const QString longName = u"阿依古丽·买买提·艾合买提江"_s;
        dialog.setNames({u"王秀兰"_s, longName});
        dialog.show();
        const QModelIndex item = dialog.indexOf(longName);
        // The tooltip holds the whole name and the item rectangle is wider than its advance. With
        // a K added, the selection edit still lays it out on one line once processEvents lets the
        // layout run.
        QCOMPARE(item.data(Qt::ToolTipRole).toString(), longName);
        const QRect shown = dialog.formList->visualRect(item);
        QVERIFY(shown.width() > QFontMetrics(dialog.formList->font()).horizontalAdvance(longName));

        dialog.selectionEdit->setPlainText(longName + u'K');
        QCoreApplication::processEvents();
        QCOMPARE(dialog.selectionEdit->document()->firstBlock().layout()->lineCount(), 1);
    }

    void chooseFormFilesKeepsTheTypedOrder_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("names");
        // Blank lines are dropped and the typed order is kept. Text of blanks alone, or a rejected
        // dialog, yields no value at all rather than an empty list.
        QTest::newRow("typed order") << u"王秀兰\n  \n李明远\n"_s << int(QDialog::Accepted)
                                     << QStringList({u"王秀兰"_s, u"李明远"_s});
        QTest::newRow("blank lines only") << u" \n\t"_s << int(QDialog::Accepted) << QStringList();
        QTest::newRow("cancelled") << u"王秀兰"_s << int(QDialog::Rejected) << QStringList();
    }
    void chooseFormFilesKeepsTheTypedOrder()
    {
        QFETCH(QString, typed);
        QFETCH(int, result);
        QFETCH(QStringList, names);
        PinyinKeys keys;
        FormListDialog dialog(keys);
        FakePrompter prompter;
        prompter.onDialog = [&](QDialog &) {
            dialog.selectionEdit->setPlainText(typed);
            return result;
        };
        // The folder comes from the file paths given, and the title argument becomes the dialog's
        // window title.
        const auto chosen =
            ChooseFormFiles(dialog, prompter, {u"/forms/李明远.lrm"_s, u"/forms/王秀兰.lrm"_s},
                            u"选择需要打印的任免表"_s, false);
        QCOMPARE(dialog.windowTitle(), u"选择需要打印的任免表"_s);
        QCOMPARE(chosen.has_value(), !names.isEmpty());
        if (chosen) {
            QCOMPARE(chosen->names, names);
            QCOMPARE(chosen->folder, u"/forms"_s);
        }
        // An empty list of files gives no value.
        QVERIFY(!ChooseFormFiles(dialog, prompter, {}, u"x"_s, false));
    }

    void checkMarksAloneSelectNothing()
    {
        Editor editor;
        editor.prompter.onDialog = [&](QDialog &) {
            FormListDialog &list = editor.window->formListDialog();
            // Checking an item through the model leaves the selection text empty, and the batch
            // then neither previews nor warns: only the typed text chooses forms.
            list.formList->model()->setData(list.formList->model()->index(0, 0), Qt::Checked,
                                            Qt::CheckStateRole);
            return int(QDialog::Accepted);
        };
        editor.window->batchPrint();
        QVERIFY(editor.prompter.previews.isEmpty());
        QVERIFY(editor.prompter.messages.isEmpty());
    }

    void batchPrintsInSelectionOrderAndLeavesOutUnreadableNames()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        editor.sheet().setText(FieldKey::FillDate, u"20240105"_s);
        editor.prompter.onDialog = [&](QDialog &) {
            // 无此人 has no form file. The batch leaves it out, keeps the other two in typed order
            // and names it in one message.
            editor.window->formListDialog().selectionEdit->setPlainText(u"王秀兰\n无此人\n李明远"_s);
            return int(QDialog::Accepted);
        };
        editor.window->batchPrint();
        QCOMPARE(editor.prompter.previews.size(), 1);
        const auto &preview = editor.prompter.previews.first();
        QCOMPARE(preview.documentName, u"干部任免表批量打印"_s);
        QCOMPARE(preview.folder, editor.forms());
        QCOMPARE(Names(preview.forms), QStringList({u"王秀兰"_s, u"李明远"_s}));
        // The photo goes with each form: the first has none, the second has one.
        QVERIFY(preview.forms[0].photo.isNull());
        QVERIFY(!preview.forms[1].photo.isNull());
        for (const PrintedForm &form : preview.forms)
            QCOMPARE(form.value(u"Memo107"), u"2024 年 1 月 5 日"_s);
        QCOMPARE(editor.prompter.messages.size(), 1);
        QVERIFY(editor.prompter.lastText().contains(u"无此人"_s));
        // The last form of the batch stays on screen; printing it now skips the print dialog.
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"李明远"_s);
        QCOMPARE(editor.window->statusFileText(), editor.forms() + u"/李明远.lrm"_s);
        editor.window->printCurrentForm();
        QCOMPARE(editor.prompter.prints.size(), 1);
        QVERIFY(!editor.prompter.prints.first().askFirst);
    }

    // A print that ends without paper says why; a cancelled print dialog says nothing.
    void printFailuresAreTold_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("start");
        // The outcome travels through an int column and is cast back. NoPrinter and Failed each
        // give a warning opening with its own sentence; Cancelled gives no message.
        QTest::newRow("no printer") << int(PrintOutcome::NoPrinter)
                                    << u"没有找到可用的打印机，任免表未打印。"_s;
        QTest::newRow("printer fails")
            << int(PrintOutcome::Failed) << u"打印机无法开始打印，任免表未打印。"_s;
        QTest::newRow("cancelled") << int(PrintOutcome::Cancelled) << QString();
    }
    void printFailuresAreTold()
    {
        QFETCH(int, outcome);
        QFETCH(QString, start);
        Editor editor({u"FORMS/李明远.lrm"_s});
        editor.prompter.printOutcome = PrintOutcome(outcome);
        editor.window->printCurrentForm();
        QCOMPARE(editor.prompter.prints.size(), 1);
        if (start.isEmpty()) {
            QVERIFY(editor.prompter.messages.isEmpty());
            return;
        }
        QCOMPARE(editor.prompter.messages.size(), 1);
        QCOMPARE(editor.prompter.messages.first().caption, u"警告"_s);
        QVERIFY(editor.prompter.lastText().startsWith(start));
    }

    void printingWithoutAPrinterGoesNowhere()
    {
        // Runs only where no default printer exists; PrintForms then reports NoPrinter with no
        // parent and no forms.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this machine has a default printer");
        QCOMPARE(PrintForms(nullptr, {}, u"无打印机"_s, false), PrintOutcome::NoPrinter);
    }

    void batchAsksAboutUnsavedChanges()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        editor.sheet().setText(FieldKey::Duty, u"新职务"_s);
        // Answering Cancel to the save question stops the batch: no preview is recorded and the
        // edited duty stays on screen.
        editor.prompter.answers = {QMessageBox::Cancel};
        editor.window->batchPrint();
        QCOMPARE(editor.prompter.lastText(), u"当前任免表已修改，是否保存？"_s);
        QVERIFY(editor.prompter.previews.isEmpty());
        QCOMPARE(editor.sheet().text(FieldKey::Duty), u"新职务"_s);
    }

    void previewAlignsAndPrintDoesNot()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // With resume alignment on, print sends the resume as typed and asks first. Preview aligns
        // it, two spaces after the dates and a closing CRLF. Neither changes the sheet.
        editor.window->findChild<QCheckBox *>(u"alignResumeBox"_s)->setChecked(true);
        const QString untidy = u"2004.07-2012.03 某县科员"_s;
        editor.sheet().setText(FieldKey::Resume, untidy);
        editor.window->printCurrentForm();
        QCOMPARE(editor.prompter.prints.size(), 1);
        QVERIFY(editor.prompter.prints.first().askFirst);
        QCOMPARE(editor.prompter.prints.first().forms.first().value(u"Memo39"), untidy);
        QCOMPARE(editor.sheet().text(FieldKey::Resume), untidy);

        editor.window->previewForm();
        QCOMPARE(editor.prompter.previews.size(), 1);
        QCOMPARE(editor.prompter.previews.first().documentName, u"王秀兰"_s);
        QCOMPARE(editor.prompter.previews.first().forms.first().value(u"Memo39"),
                 u"2004.07-2012.03  某县科员\r\n"_s);
    }

    void previewExportsEveryPage()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        // Two copies of one form give four pages, two per form. The image export writes one file
        // per page, adding the page number to the chosen name, each 1240 by 1754 pixels; the PDF
        // is a single file. The proposed names are the document name in the forms folder, .png for
        // images even though a .jpg name was chosen.
        const PrintedForm form = BuildPrintedForm(editor.window->form(), {u"2024-06-30"_s}, Today);
        PreviewDialog preview({form, form}, u"李明远"_s, editor.forms(), editor.prompter);
        QCOMPARE(preview.pageCount(), 4);
        QVERIFY(preview.windowTitle().endsWith(u" - 李明远"_s));
        editor.prompter.files = {editor.dir.filePath(u"pages.jpg"_s), editor.dir.filePath(u"pages.pdf"_s)};
        Trigger(preview, u"导出图片"_s);
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(QImage(editor.dir.filePath(u"pages_%1.jpg"_s.arg(page))).size(), QSize(1240, 1754));
        Trigger(preview, u"导出PDF"_s);
        QVERIFY(QFileInfo(editor.dir.filePath(u"pages.pdf"_s)).size() > 10000);
        QCOMPARE(editor.prompter.proposals,
                 QStringList({editor.forms() + u"/李明远.png"_s, editor.forms() + u"/李明远.pdf"_s}));
        QVERIFY(editor.prompter.messages.isEmpty());
    }

    // Navigation moves one page at a time, for one form as for a batch, also at the page's width.
    void previewMovesPageByPage_data()
    {
        QTest::addColumn<int>("forms");
        QTest::addColumn<bool>("pageWidth");
        QTest::newRow("one form") << 1 << false;
        QTest::newRow("one form at page width") << 1 << true;
        QTest::newRow("batch") << 2 << false;
        QTest::newRow("batch at page width") << 2 << true;
    }
    void previewMovesPageByPage()
    {
        QFETCH(int, forms);
        QFETCH(bool, pageWidth);
        Editor editor({u"FORMS/李明远.lrm"_s});
        const PrintedForm form = BuildPrintedForm(editor.window->form(), {u"2024-06-30"_s}, Today);
        PreviewDialog preview(QList<PrintedForm>(forms, form), u"李明远"_s, editor.forms(), editor.prompter);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        if (pageWidth)
            Trigger(preview, u"适合页宽"_s);
        QCOMPARE(preview.currentPage(), 1);
        QList<int> pages;
        for (const QString &command :
             {u"下一页"_s, u"下一页"_s, u"上一页"_s, u"末页"_s, u"下一页"_s, u"首页"_s}) {
            Trigger(preview, command);
            pages.append(preview.currentPage());
        }
        // Moves stop at the ends. With one form the last page is 2, and the pages run 2, 2, 1, 2,
        // 2, 1. With two forms the last is 4, and they run 2, 3, 2, 4, 4, 1. Fitting the page
        // width changes none of these.
        const int last = forms * 2;
        QCOMPARE(pages, QList<int>({2, qMin(3, last), qMin(3, last) - 1, last, last, 1}));
    }

    // An export asks before it replaces a file, also a numbered page image the dialog never showed.
    void exportsAskBeforeReplacing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("existing");
        QTest::newRow("pdf") << u"导出PDF"_s << u"pages.pdf"_s << u"pages.pdf"_s;
        QTest::newRow("page image") << u"导出图片"_s << u"pages.png"_s << u"pages_3.png"_s;
    }
    void exportsAskBeforeReplacing()
    {
        QFETCH(QString, command);
        QFETCH(QString, chosen);
        QFETCH(QString, existing);
        Editor editor({u"FORMS/李明远.lrm"_s});
        const PrintedForm form = BuildPrintedForm(editor.window->form(), {u"2024-06-30"_s}, Today);
        PreviewDialog preview({form, form}, u"李明远"_s, editor.forms(), editor.prompter);
        // The answers run Cancel, then Ok. The first export asks, is cancelled and leaves the old
        // bytes; the second asks again and overwrites them. For images the existing file is
        // pages_3.png, the third of four numbered pages, while pages.png itself does not exist.
        const QString old = editor.dir.filePath(existing);
        QVERIFY(WriteAll(old, "old"));
        editor.prompter.files = {editor.dir.filePath(chosen), editor.dir.filePath(chosen)};
        editor.prompter.answers = {QMessageBox::Cancel, QMessageBox::Ok};
        Trigger(preview, command);
        QCOMPARE(editor.prompter.messages.size(), 1);
        QVERIFY(editor.prompter.lastText().contains(QDir::toNativeSeparators(old)));
        QCOMPARE(ReadAll(old), QByteArray("old"));
        Trigger(preview, command);
        QCOMPARE(editor.prompter.messages.size(), 2);
        QVERIFY(ReadAll(old).size() > 10000);
    }

    void checksStopPreviewAndPrint()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // Month 13 fails the checks: preview and print each stop with a message, and the prompter
        // records neither.
        editor.sheet().setText(FieldKey::Birthday, u"198213"_s);
        editor.window->previewForm();
        editor.window->printCurrentForm();
        QVERIFY(editor.prompter.previews.isEmpty() && editor.prompter.prints.isEmpty());
        QCOMPARE(editor.prompter.messages.size(), 2);
    }
};

QTEST_MAIN(TestBatchPrint)
#include "tst_batchprint.moc"
