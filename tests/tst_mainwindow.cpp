/*
 * Tests drive the editor's main window end to end through the Editor fixture, which opens a window
 * on a temporary forms folder, optionally loading a named form. The fixture's prompter stands in
 * for the user: it hands out queued answers, file paths and choices, runs an onDialog handler in
 * place of a modal dialog, and records the messages, path proposals and previews the window
 * produces. Each test triggers actions, menu items or widgets, then checks the sheet's fields, the
 * title and status text, the stored settings and the bytes on disk. Tests build their own Editor
 * and share nothing, except the last one, which changes the whole application and runs after the
 * others.
 */
#include "EditorFixture.h"

#include "app/ChineseDesktop.h"
#include "app/FormChooserDialog.h"
#include "app/MessageTexts.h"
#include "rules/AgeCutoffDialog.h"
#include "sheet/SheetView.h"
#include "text/GbkText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <sys/stat.h>

using namespace velmora;

// Each private slot is one test case, and QTest runs them in declaration order. A slot ending in
// _data supplies the rows for the slot of the same name.
class TestMainWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // On a first start, the editor writes default settings and shows an untitled, empty form with
    // every option box unchecked.
    void firstStartWritesDefaults()
    {
        // No form is named, so the window starts on a new, empty form.
        Editor editor({}, false);
        // The storage path defaults to the program folder and is stored with a trailing slash.
        // Other tests compare against that same form.
        QCOMPARE(editor.settings->readSetting(u"path"_s), editor.program() + u'/');
        QCOMPARE(editor.settings->readSetting(u"Dateforages"_s), u"2024-06-30"_s);
        QCOMPARE(editor.settings->readSetting(u"prn1"_s), QString());
        QCOMPARE(editor.window->windowTitle(), u"Velmora-->>未命名"_s);
        QCOMPARE(editor.action(u"ageCutoffDate"_s)->text(), u"计算年龄截止日期_2024-06-30"_s);
        QCOMPARE(editor.window->findChild<QLabel *>(u"ageCutoffLabel"_s)->text(), u"2024-06-30"_s);
        // On this first start the fill date shows the default cutoff date as eight digits:
        // 2024-06-30 becomes 20240630.
        QCOMPARE(editor.sheet().text(FieldKey::FillDate), u"20240630"_s);
        for (const QString &box :
             {u"agesAtCutoffBox"_s, u"proposedPostsBox"_s, u"workNeedsBox"_s, u"alignResumeBox"_s})
            QVERIFY(!editor.window->findChild<QCheckBox *>(box)->isChecked());
        // This fixed width is only checked here. windowFitsTheScreen checks it only on screens at
        // least 1366 pixels wide.
        QCOMPARE(editor.window->width(), 1115);

        // The align-resume box writes its setting on every click, so prn4 goes to "1" and back to
        // "0" without any save.
        auto *alignResume = editor.window->findChild<QCheckBox *>(u"alignResumeBox"_s);
        alignResume->click();
        QCOMPARE(editor.settings->readSetting(u"prn4"_s), u"1"_s);
        alignResume->click();
        QCOMPARE(editor.settings->readSetting(u"prn4"_s), u"0"_s);
    }

    // The whole window is on the screen at any scale: the design's width where the screen has it,
    // otherwise the screen's, with the sheet scrolling sideways.
    void windowFitsTheScreen()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // Sizes are only read after the window is exposed, so the placement and frame the platform
        // gave it are the ones being checked.
        QVERIFY(QTest::qWaitForWindowExposed(editor.window.get()));
        const QRect available = editor.window->screen()->availableGeometry();
        QVERIFY2(available.contains(editor.window->frameGeometry()),
                 qPrintable(u"%1 × %2 on %3 × %4"_s.arg(editor.window->frameGeometry().width())
                                .arg(editor.window->frameGeometry().height())
                                .arg(available.width())
                                .arg(available.height())));
        // The minimum size hint must also fit, or a narrower screen could never hold the window.
        QVERIFY(editor.window->minimumSizeHint().width() <= available.width());
        SheetView &sheet = editor.window->sheetView();
        // The exact design sizes apply only when the screen is at least 1366 wide. On narrower
        // screens, only the fit and scroll checks below apply.
        if (available.width() >= 1366) {
            QCOMPARE(editor.window->width(), 1115);
            QCOMPARE(sheet.width(), 776);
        }
        // The whole form can be seen, scrolled where the sheet is narrower, and the side panel has
        // the room its options need.
        QVERIFY(sheet.viewport()->width() + sheet.horizontalScrollBar()->maximum() >=
                sheet.cellRect({7, 24}).right());
        // With no name given, findChild returns the first tab widget it finds, which is taken to
        // be the side panel.
        auto *side = editor.window->findChild<QTabWidget *>();
        QVERIFY(side->width() >= side->minimumSizeHint().width());
    }

    // Each row pairs an action name, as looked up by editor.action, with the standard key sequence
    // it must carry.
    void standardShortcuts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("new") << u"new"_s << QKeySequence(u"Ctrl+N"_s);
        QTest::newRow("open") << u"open"_s << QKeySequence(u"Ctrl+O"_s);
        QTest::newRow("save") << u"save"_s << QKeySequence(u"Ctrl+S"_s);
        QTest::newRow("print") << u"printForm"_s << QKeySequence(u"Ctrl+P"_s);
    }
    // A fresh editor per row means one action's shortcut cannot leak into another's check.
    void standardShortcuts()
    {
        QFETCH(QString, command);
        QFETCH(QKeySequence, keys);
        Editor editor;
        QCOMPARE(editor.action(command)->shortcut(), keys);
    }

    // A form named at start is loaded before the window is checked, and loading it leaves the
    // window unmodified.
    void startsWithTheFileGiven()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QCOMPARE(editor.window->windowTitle(), u"Velmora-->>王秀兰"_s);
        // The status bar shows the full path inside the fixture's forms folder, not the relative
        // name given on the command line.
        QCOMPARE(editor.window->statusFileText(), editor.forms() + u"/王秀兰.lrm"_s);
        // Loading a form moves the stored path setting to that form's folder.
        QCOMPARE(editor.settings->readSetting(u"path"_s), editor.forms() + u'/');
        QVERIFY(!editor.window->isModified());
    }

    // A form named on the command line that does not load is named once the window is shown, over
    // it; the window stays untitled.
    void startWarningsComeOverTheWindow_data()
    {
        // The rows cover a path that does not exist and a named pipe that exists but cannot be
        // read as a form.
        QTest::addColumn<bool>("fifo");
        QTest::newRow("missing file") << false;
        QTest::newRow("fifo") << true;
    }
    void startWarningsComeOverTheWindow()
    {
        // The file lives in a temporary folder outside the fixture's forms folder, so only the
        // command-line path leads to it.
        QFETCH(bool, fifo);
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath(u"管道.lrm"_s);
        // mkfifo returns 0 on success. The pipe is owner-only (0600).
        if (fifo)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        Editor editor({path});
        // Right after construction no message exists yet, so the warning is not raised while the
        // window is still being built.
        QVERIFY(editor.prompter.messages.isEmpty());
        QCOMPARE(editor.window->windowTitle(), u"Velmora-->>未命名"_s);
        // QTRY_COMPARE keeps processing events until the deferred warning arrives, which proves it
        // comes from the running event loop.
        QTRY_COMPARE(editor.prompter.messages.size(), 1);
        // The warning ends with a newline and the exact path given, so the user sees which file
        // failed.
        QVERIFY(editor.prompter.lastText().endsWith(u'\n' + path));
    }

    // A form whose content would not survive a save opens, with a warning saying so.
    void lossyFormOpensWithAWarning()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        QVERIFY(editor.prompter.messages.isEmpty());
        const QString path = editor.forms() + u"/王秀兰.lrm"_s;
        // Text appended after the record is content that a save would drop, so loading the file
        // must warn but still show the form.
        QVERIFY(WriteAll(path, ReadAll(path) + "text after the record\r\n"));
        editor.prompter.files = {path};
        editor.window->openForm();
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QCOMPARE(editor.prompter.messages.size(), 1);
        QVERIFY(editor.prompter.lastText().startsWith(u"记录之后还有其他内容"_s));
        QVERIFY(editor.prompter.lastText().endsWith(path));

        // Formatting of other programs is no loss: no warning.
        QVERIFY(WriteAll(
            path, QByteArray(ReadAll(path)).replace("\r\n", "\n").replace("text after the record\n", "")));
        // The prompter's file list is used up by each open, as the isEmpty check below confirms.
        // That is why it is refilled before every openForm.
        editor.prompter.files = {path};
        editor.window->openForm();
        QVERIFY(editor.prompter.files.isEmpty());
        // The count stays at one, so LF line endings alone cause no new warning.
        QCOMPARE(editor.prompter.messages.size(), 1);

        // A form in UTF-8 opens as it is, the editor saying that a save writes it in GBK.
        QVERIFY(WriteAll(path, Gbk::Decode(ReadAll(path)).toUtf8()));
        editor.prompter.files = {path};
        editor.window->openForm();
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QCOMPARE(editor.prompter.messages.size(), 2);
        QCOMPARE(editor.prompter.lastText(), u"任免表文件是UTF-8编码的，保存时将转换为GBK编码：\n"_s + path);

        // A text that is no form is refused, and the form shown stays.
        QVERIFY(WriteAll(editor.forms() + u"/说明.lrm"_s, "README: forms go in this folder\n"));
        editor.prompter.files = {editor.forms() + u"/说明.lrm"_s};
        editor.window->openForm();
        QCOMPARE(editor.prompter.lastText(), u"不是任免表文件：\n"_s + editor.forms() + u"/说明.lrm"_s);
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
    }

    // Opening a path that does not exist gives one message naming the file, and leaves both the
    // sheet and the current file as they were.
    void missingFileLeavesTheFormAlone()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        editor.prompter.files = {editor.forms() + u"/无此人.lrm"_s};
        editor.window->openForm();
        QCOMPARE(editor.prompter.messages.size(), 1);
        QVERIFY(editor.prompter.lastText().contains(u"无此人.lrm"_s));
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
        // The current file must stay the loaded one. Otherwise a later save would write to the
        // missing path.
        QCOMPARE(editor.window->form().currentFormFile(), editor.forms() + u"/王秀兰.lrm"_s);
    }

    void fileMenuListsTheFolderInPinyinOrder()
    {
        Editor editor;
        // A folder whose name ends in .lrm is created to show that only files are listed.
        QDir(editor.forms()).mkpath(u"folder.lrm"_s);
        editor.window->rebuildFileMenu();
        // The list is in pinyin order (a, li, wang), not in Unicode code-point order of the names.
        QCOMPARE(editor.menuItems(),
                 QStringList({u"阿依古丽·买买提.lrm"_s, u"李明远.lrm"_s, u"王秀兰.lrm"_s}));
        // With forms in the folder, both the batch-print button and the committee deck are
        // enabled.
        QVERIFY(editor.action(u"batchPrintButton"_s)->isEnabled());
        QVERIFY(editor.action(u"committeeDeck"_s)->isEnabled());

        // clickMenuItem takes a zero-based index into the listed forms. The checked mark follows
        // the form that was opened.
        editor.clickMenuItem(1);
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"李明远"_s);
        QCOMPARE(editor.menuChecks(), QList<bool>({false, true, false}));
        // One sample has a photo and the other does not, so switching forms must also replace or
        // clear the photo.
        QVERIFY(editor.sheet().hasPhoto());
        editor.clickMenuItem(2);
        QCOMPARE(editor.menuChecks(), QList<bool>({false, false, true}));
        QVERIFY(!editor.sheet().hasPhoto());
        QCOMPARE(editor.window->statusFileText(), editor.forms() + u"/王秀兰.lrm"_s);

        // The program folder holds no forms, so the menu empties. The batch-print button is
        // disabled while the batchPrint action stays enabled.
        editor.prompter.files = {editor.dir.filePath(u"program"_s)};
        editor.window->chooseStorageFolder();
        QVERIFY(editor.menuItems().isEmpty());
        QVERIFY(!editor.action(u"batchPrintButton"_s)->isEnabled());
        QVERIFY(editor.action(u"batchPrint"_s)->isEnabled());
        // Choosing a storage folder also updates the stored path, with its trailing slash.
        QCOMPARE(editor.settings->readSetting(u"path"_s), editor.program() + u'/');
    }

    // A folder too large for the menu: its first item opens the chooser, which filters by the name,
    // its pinyin and its initials, and opens the form after the unsaved-changes question.
    void largeFolderIsChosenByNameOrPinyin_data()
    {
        // Each row holds the filter text and the names the chooser should list after it. Names,
        // full pinyin, spaced pinyin, initials and partial pinyin of a long name all match, and an
        // unmatched text lists nothing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("name") << u"明远"_s << QStringList{u"李明远"_s};
        QTest::newRow("initials") << u"LMY"_s << QStringList{u"李明远"_s};
        QTest::newRow("pinyin") << u"wang xiu"_s << QStringList{u"王秀兰"_s};
        QTest::newRow("pinyin of a long name") << u"guli"_s << QStringList{u"阿依古丽·买买提"_s};
        QTest::newRow("no match") << u"zzz"_s << QStringList();
    }
    void largeFolderIsChosenByNameOrPinyin()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        // Three samples plus 40 copies make 43 forms, enough that the menu collapses into a single
        // chooser entry.
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // Copies are named with a two-digit, zero-padded index, for example 07. That keeps the
        // names distinct and lets them sort after the samples.
        for (int i = 0; i < 40; ++i)
            QFile::copy(Samples + u"/李明远.lrm"_s,
                        editor.forms() + u"/干部%1.lrm"_s.arg(i, 2, 10, QChar(u'0')));
        editor.window->rebuildFileMenu();
        const QList<QAction *> items = editor.menuActions();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first()->text(), u"选择任免表…（共 43 份）"_s);

        // Editing the duty makes the form modified, so opening another one raises the
        // unsaved-changes question. The queued No discards the edit.
        editor.sheet().setText(FieldKey::Duty, u"新职务"_s);
        editor.prompter.answers = {QMessageBox::No};
        QStringList names;
        qsizetype unfiltered = 0;
        // The handler runs in place of the chooser's exec. It records how many names show before
        // filtering and after the text is inserted, then presses Return, which accepts the current
        // match or leaves the dialog unaccepted when nothing matches.
        editor.prompter.onDialog = [&](QDialog &dialog) {
            auto &chooser = static_cast<FormChooserDialog &>(dialog);
            unfiltered = chooser.shownNames().size();
            chooser.filterEdit()->insert(typed); // as typed through an input method
            names = chooser.shownNames();
            QTest::keyClick(chooser.filterEdit(), Qt::Key_Return);
            // Returning the dialog's own result passes on whatever Return did, so an empty match
            // list behaves like a rejected dialog.
            return dialog.result();
        };
        items.first()->trigger();
        QCOMPARE(unfiltered, 43);
        QCOMPARE(names, shown);
        // With no match, nothing opens: the original form stays and no question is asked.
        QCOMPARE(editor.sheet().text(FieldKey::Name), shown.isEmpty() ? u"王秀兰"_s : shown.first());
        QCOMPARE(editor.prompter.messages.size(), shown.isEmpty() ? 0 : 1);
        if (shown.isEmpty())
            return;
        QCOMPARE(editor.prompter.lastText(), u"当前任免表已修改，是否保存？"_s);
        // The menu keeps the chooser first and names the form opened, checked.
        QCOMPARE(editor.menuItems(), QStringList({QString(), QString(), shown.first() + u".lrm"_s}));
        QCOMPARE(editor.menuChecks(), QList<bool>({false, false, true}));
    }

    // A named pipe with a form's name must be left out of the menu and refused when opened
    // directly, since reading it could block.
    void aFifoNamedLikeAFormIsNeitherListedNorRead()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        const QString fifo = editor.forms() + u"/管道.lrm"_s;
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        editor.window->rebuildFileMenu();
        QVERIFY(!editor.menuItems().contains(u"管道.lrm"_s));
        // Three entries means only the three sample forms are listed.
        QCOMPARE(editor.menuItems().size(), 3);

        editor.prompter.files = {fifo};
        editor.window->openForm();
        // Opening the pipe directly gives the general load-error text followed by the path. The
        // sheet is untouched.
        QCOMPARE(editor.prompter.lastText(), u"系统发现载入的文件中存在错误！！！     \n"_s + fifo);
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
    }

    // A form unpacked from a Chinese Windows archive (a GBK file name) is listed under its text,
    // opened from the menu with its photo and saved under its own bytes without a question.
    void gbkNamedFormIsListedOpenedAndSaved()
    {
        Editor editor;
        // The name is built as raw bytes, with the folder in the local encoding and the file name
        // in GBK. WriteNative writes under exactly those bytes.
        const QByteArray native = QFile::encodeName(editor.forms()) + '/' + Gbk::Encode(u"张三");
        // The form and its .pic share the GBK base name, so the photo is found beside the form.
        QVERIFY(WriteNative(native + ".lrm", ReadAll(Samples + u"/李明远.lrm"_s)));
        QVERIFY(WriteNative(native + ".pic", ReadAll(Samples + u"/李明远.pic"_s)));
        editor.window->rebuildFileMenu();
        // The GBK name is listed decoded and sorted by pinyin like the others.
        QCOMPARE(editor.menuItems(),
                 QStringList({u"阿依古丽·买买提.lrm"_s, u"李明远.lrm"_s, u"王秀兰.lrm"_s, u"张三.lrm"_s}));
        editor.clickMenuItem(3);
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"李明远"_s);
        QVERIFY(editor.sheet().hasPhoto());

        // A snapshot of the raw entry names shows the save neither renames the file nor adds a
        // file under a re-encoded name.
        const QList<QByteArray> names = EntryNames(editor.forms());
        editor.sheet().setText(FieldKey::Jcqk, u"无"_s);
        // Cancel answers the after-save question about quitting, so the window stays open.
        editor.prompter.answers = {QMessageBox::Cancel};
        QVERIFY(editor.window->saveForm());
        QCOMPARE(editor.prompter.lastText(), u"任免表文档已成功保存。 是否退出？"_s + QString(25, u' '));
        QCOMPARE(editor.prompter.messages.size(), 1);
        QCOMPARE(EntryNames(editor.forms()), names);
        // The byte check looks for the edited field as a quoted value between its comma-separated
        // neighbours, in the file under its original GBK name.
        QVERIFY(ReadNative(native + ".lrm").contains("\",\"\xCE\xDE\",\""));
    }

    void savingALoadedFormWritesWithoutAsking()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        const QString path = editor.forms() + u"/李明远.lrm"_s;
        editor.sheet().setText(FieldKey::Jcqk, u"无"_s);
        QVERIFY(editor.window->isModified());
        // After a successful save the window asks whether to quit, and Cancel keeps it open.
        editor.prompter.answers = {QMessageBox::Cancel};
        QVERIFY(editor.window->saveForm());
        // No proposals means no file dialog was shown: a form that has a file is written back to
        // it directly.
        QVERIFY(editor.prompter.proposals.isEmpty());
        QCOMPARE(editor.prompter.messages.size(), 1);
        // The message text is padded with 25 spaces, so the exact comparison must include them.
        QCOMPARE(editor.prompter.lastText(), u"任免表文档已成功保存。 是否退出？"_s + QString(25, u' '));
        QVERIFY(ReadAll(path).contains("\",\"\xCE\xDE\",\""));
        // The save clears the modified state.
        QVERIFY(!editor.window->isModified());
        QVERIFY(editor.window->isVisible());

        // Answering Ok to the same question closes the window.
        editor.prompter.answers = {QMessageBox::Ok};
        QVERIFY(editor.window->saveForm());
        QVERIFY(!editor.window->isVisible());
    }

    // A change made on disk since the form was loaded (by another program, velmora-cli align, a
    // colleague on a shared folder) is never overwritten unasked.
    void changeOnDiskIsNotOverwrittenUnasked_data()
    {
        // choice is the index the prompter gives the conflict question: 0 overwrites, 1 reloads
        // from disk, 2 saves under another name, 3 cancels. The two strings are the health field
        // expected on disk and on the sheet afterwards.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("onDisk");   // the health entry the file holds afterwards
        QTest::addColumn<QString>("onScreen"); // and the sheet
        QTest::newRow("overwrite") << 0 << u"编辑"_s << u"编辑"_s;
        QTest::newRow("reload") << 1 << u"磁盘"_s << u"磁盘"_s;
        QTest::newRow("save under another name") << 2 << u"磁盘"_s << u"编辑"_s;
        QTest::newRow("cancel") << 3 << u"磁盘"_s << u"编辑"_s;
    }
    void changeOnDiskIsNotOverwrittenUnasked()
    {
        QFETCH(int, choice);
        QFETCH(QString, onDisk);
        QFETCH(QString, onScreen);
        Editor editor({u"FORMS/李明远.lrm"_s});
        const QString path = editor.forms() + u"/李明远.lrm"_s;
        editor.sheet().setText(FieldKey::Health, u"编辑"_s);
        // A separate FormDocument rewrites the file behind the editor's back. loadFormFile and
        // writeFormFile return a false value on success, hence the negated checks.
        FormDocument other;
        QVERIFY(!other.loadFormFile(path));
        other.sheet().setText(FieldKey::Health, u"磁盘"_s);
        QVERIFY(!other.writeFormFile(path));

        const QString elsewhere = editor.forms() + u"/李明远-副本.lrm"_s;
        editor.prompter.choices = {choice};
        editor.prompter.files = {elsewhere};
        // Only the after-save quit question uses this Cancel. The conflict question is answered by
        // choices, and the save-as path by files.
        editor.prompter.answers = {QMessageBox::Cancel}; // stays after saving
        // saveForm reports success only when the editor's content was written somewhere: overwrite
        // or save under another name. Reload and cancel write nothing.
        QCOMPARE(editor.window->saveForm(), choice == 0 || choice == 2);
        // The first message is the conflict question, and it must name the changed file.
        QVERIFY2(editor.prompter.messages.first().text.contains(path),
                 qPrintable(editor.prompter.messages.first().text));
        // healthIn loads a file afresh and returns an empty string if loading fails. So a missing
        // file cannot match a real value.
        const auto healthIn = [](const QString &file) {
            FormDocument form;
            return form.loadFormFile(file) ? QString() : form.sheet().text(FieldKey::Health);
        };
        QCOMPARE(healthIn(path), onDisk);
        QCOMPARE(editor.sheet().text(FieldKey::Health), onScreen);
        QCOMPARE(QFile::exists(elsewhere), choice == 2);
        if (choice == 2)
            QCOMPARE(healthIn(elsewhere), u"编辑"_s);

        // Once saved or reloaded, what is on disk is what the editor knows: the next save asks nothing.
        if (choice <= 2) {
            editor.prompter.messages.clear();
            editor.prompter.answers = {QMessageBox::Cancel};
            QVERIFY(editor.window->saveForm());
            QCOMPARE(editor.prompter.messages.size(), 1);
        }
    }

    void savingANewFormAsksForAFile()
    {
        Editor editor;
        // The typed name has spaces around it. The proposal below shows they are trimmed from the
        // suggested file name.
        editor.sheet().setText(FieldKey::Name, u" 赵六 "_s);
        editor.sheet().setText(FieldKey::Birthday, u"198001"_s);
        editor.sheet().setText(FieldKey::WorkTime, u"200107"_s);
        // Another person's form in the way: the question comes first, and Cancel keeps it.
        const QString taken = editor.forms() + u"/王秀兰.lrm"_s;
        const QByteArray before = ReadAll(taken);
        editor.prompter.files = {taken};
        editor.prompter.answers = {QMessageBox::Cancel};
        // The chosen path already holds a form, and Cancel on the overwrite question makes the
        // save fail and leaves that file's bytes unchanged.
        QVERIFY(!editor.window->saveForm());
        QCOMPARE(editor.prompter.proposals.first(), editor.forms() + u"/赵六.lrm"_s);
        // The overwrite question is padded with 32 spaces.
        QCOMPARE(editor.prompter.lastText(), u"该文件已经存在，是否覆盖？"_s + QString(32, u' '));
        QCOMPARE(ReadAll(taken), before);

        const QString fresh = editor.forms() + u"/赵六.lrm"_s;
        editor.prompter.files = {fresh};
        // This time the chosen path is free, so no overwrite question comes. The queued answers
        // serve only the after-save quit question.
        QVERIFY(editor.window->saveForm());
        QVERIFY(QFile::exists(fresh));
        // After saving, the window takes on the new file: the current file, icon text, title,
        // status and the rebuilt menu all follow it.
        QCOMPARE(editor.window->form().currentFormFile(), fresh);
        QCOMPARE(editor.window->windowIconText(), u"赵六"_s);
        QCOMPARE(editor.window->windowTitle(), u"Velmora-->>赵六"_s);
        QCOMPARE(editor.window->statusFileText(), fresh);
        QVERIFY(editor.menuItems().contains(u"赵六.lrm"_s));
    }

    void saveAsMovesTheStorageFolder()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // A folder beside the forms folder is the target, so the save moves storage to another
        // directory.
        QDir(editor.dir.path()).mkpath(u"other"_s);
        const QString target = editor.dir.filePath(u"other/王秀兰二.lrm"_s);
        editor.prompter.files = {target};
        QVERIFY(editor.window->saveFormAs());
        // Save-as proposes the form's current file as the starting path.
        QCOMPARE(editor.prompter.proposals.first(), editor.forms() + u"/王秀兰.lrm"_s);
        // Saving elsewhere moves the stored path, so the menu now lists only the one form in the
        // new folder.
        QCOMPARE(editor.settings->readSetting(u"path"_s), editor.dir.filePath(u"other"_s) + u'/');
        QCOMPARE(editor.menuItems(), QStringList({u"王秀兰二.lrm"_s}));
        QCOMPARE(editor.window->statusFileText(), target);
        // The written bytes equal those of the unedited source file, so save-as alone does not
        // change the content.
        QCOMPARE(ReadAll(target), ReadAll(editor.forms() + u"/王秀兰.lrm"_s));

        editor.prompter.files = {target};
        editor.prompter.answers = {QMessageBox::Cancel};
        // Saving again onto the now-existing target asks about overwriting, and Cancel makes
        // saveFormAs return false.
        QVERIFY(!editor.window->saveFormAs());
        QCOMPARE(editor.prompter.lastText(), u"该文件已经存在，是否覆盖？"_s + QString(32, u' '));
    }

    void aFailedSaveSaysWhyInChinese()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // The target's folder does not exist, so writing must fail before any file is created.
        const QString target = editor.dir.filePath(u"无此文件夹/王秀兰.lrm"_s);
        editor.prompter.files = {target};
        QVERIFY(!editor.window->saveFormAs());
        // The message names the path, then the missing folder in native separators, so Windows
        // paths show with backslashes.
        QCOMPARE(editor.prompter.lastText(),
                 u"任免表文件无法保存：\n"_s + target + u"\n文件夹“"_s +
                     QDir::toNativeSeparators(editor.dir.filePath(u"无此文件夹"_s)) + u"”不存在。"_s);
    }

    void checksStopTheSave_data()
    {
        // The field is carried as an int and cast back to FieldKey in the test. Each row breaks
        // one check and names the message it must raise.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty name") << int(FieldKey::Name) << QString()
                                    << u"姓名不能为空！请检查后再继续任务！"_s;
        QTest::newRow("bad age date")
            << int(FieldKey::AgeDate) << u"201001"_s << u"计算年龄截止日期格式不合法！请检查后再继续任务！"_s;
    }
    void checksStopTheSave()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        const QByteArray before = ReadAll(editor.forms() + u"/王秀兰.lrm"_s);
        editor.sheet().setText(FieldKey(field), text);
        // Both save commands run the checks first, so each refuses once, which makes two messages
        // and no file dialog.
        QVERIFY(!editor.window->saveForm());
        QVERIFY(!editor.window->saveFormAs());
        QCOMPARE(editor.prompter.messages.size(), 2);
        // Check messages are padded with 15 spaces and carry the caption checked below.
        QCOMPARE(editor.prompter.lastText(), message + QString(15, u' '));
        QCOMPARE(editor.prompter.messages.last().caption, u"提示"_s);
        QVERIFY(editor.prompter.proposals.isEmpty());
        // After a failed check, the sheet's cursor moves to the cell holding the faulty field.
        QCOMPARE(editor.sheet().currentCell(), CellOf(FieldKey(field)));
        // The file on disk is byte-for-byte unchanged.
        QCOMPARE(ReadAll(editor.forms() + u"/王秀兰.lrm"_s), before);
    }

    void unsavedChangesAreNeverLostSilently()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        editor.sheet().setText(FieldKey::Duty, u"新职务"_s);
        editor.prompter.answers = {QMessageBox::Cancel};
        // Cancel on the unsaved-changes question stops the switch, and the edited duty stays on
        // the sheet.
        editor.clickMenuItem(1);
        QCOMPARE(editor.prompter.lastText(), u"当前任免表已修改，是否保存？"_s);
        QCOMPARE(editor.sheet().text(FieldKey::Duty), u"新职务"_s);

        editor.prompter.answers = {QMessageBox::Cancel};
        // Closing asks the same question. Cancel keeps the window open.
        editor.window->close();
        QVERIFY(editor.window->isVisible());

        // No discards the edit and lets the new form replace it, leaving an untitled, unmodified
        // sheet.
        editor.prompter.answers = {QMessageBox::No};
        editor.window->newForm();
        QVERIFY(editor.sheet().isEmpty(FieldKey::Name));
        QCOMPARE(editor.window->windowTitle(), u"Velmora-->>未命名"_s);
        QCOMPARE(editor.window->statusFileText(), u"（新建任免表，尚未保存）"_s);
        QVERIFY(!editor.window->isModified());
    }

    // The save made by the question rebuilds the file menu; the clicked form still opens, and the
    // save asks nothing more.
    void switchingFormsSavesFirst()
    {
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        // Index 2 is the form already open, and it is unmodified, so reopening it asks nothing.
        editor.clickMenuItem(2);
        editor.sheet().setText(FieldKey::Duty, u"新职务"_s);
        // Yes saves before switching. The single message shows the save skips its own quit
        // question.
        editor.prompter.answers = {QMessageBox::Yes};
        editor.clickMenuItem(1);
        QCOMPARE(editor.prompter.messages.size(), 1);
        QCOMPARE(editor.prompter.lastText(), u"当前任免表已修改，是否保存？"_s);
        QVERIFY(editor.window->isVisible());
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"李明远"_s);
        // The save rebuilds the menu, yet the clicked form still opens and is checked.
        QCOMPARE(editor.menuChecks(), QList<bool>({false, true, false}));
        QVERIFY(!editor.window->isModified());
        // The saved file holds the new duty in GBK, as Gbk::Encode produces it.
        QVERIFY(ReadAll(editor.forms() + u"/王秀兰.lrm"_s).contains(Gbk::Encode(u"新职务")));
    }

    // Every command that replaces the form asks once and, on Yes, saves without the quit question.
    void savingForAnotherCommandAsksNothingMore_data()
    {
        // Each row names an action that replaces or leaves the current form.
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << u"openButton"_s;
        QTest::newRow("new") << u"new"_s;
        QTest::newRow("batch print") << u"batchPrint"_s;
        QTest::newRow("deck") << u"committeeDeck"_s;
        QTest::newRow("check report") << u"checkReport"_s;
        QTest::newRow("quit") << u"quitButton"_s;
    }
    void savingForAnotherCommandAsksNothingMore()
    {
        QFETCH(QString, command);
        Editor editor({u"FORMS/王秀兰.lrm"_s});
        editor.sheet().setText(FieldKey::Duty, u"新职务"_s);
        // One Yes is queued. A second question would find no answer, and the message count would
        // exceed one.
        editor.prompter.answers = {QMessageBox::Yes};
        editor.action(command)->trigger();
        QCOMPARE(editor.prompter.messages.size(), 1);
        QCOMPARE(editor.prompter.lastText(), u"当前任免表已修改，是否保存？"_s);
        QVERIFY(!editor.window->isModified());
        // Only the quit command hides the window once the save is done.
        QCOMPARE(editor.window->isVisible(), command != u"quitButton"_s);
    }

    // Only a difference in what a save would write counts as a change.
    void changesAreWhatASaveWouldWrite()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        // Turning on alignment makes preview and save align the resume. The sample is already
        // aligned, so this alone must not count as a change.
        editor.window->findChild<QCheckBox *>(u"alignResumeBox"_s)->click();
        editor.window->previewForm(); // the bundled samples are saved aligned
        QVERIFY(!editor.window->isModified());
        editor.prompter.answers = {QMessageBox::Cancel};
        // Saving the freshly loaded sample succeeds, and only the quit question is asked, answered
        // Cancel.
        QVERIFY(editor.window->saveForm()); // the sample's resume is aligned on the way
        editor.prompter.messages.clear();
        editor.window->previewForm();
        // Both previews are recorded. The message list was cleared between them, so they raised no
        // messages.
        QCOMPARE(editor.prompter.previews.size(), 2);
        editor.window->alignResume();
        QVERIFY(!editor.window->isModified());
        // The fill date is changed here without marking the form modified.
        editor.sheet().setText(FieldKey::FillDate, u"20200101"_s);
        QVERIFY(!editor.window->isModified());

        const QString duty = editor.sheet().text(FieldKey::Duty);
        editor.sheet().setText(FieldKey::Duty, u"新职务"_s);
        QVERIFY(editor.window->isModified());
        // Restoring the old duty clears the modified state again. The state comes from comparing
        // content, not from a flag set by any edit.
        editor.sheet().setText(FieldKey::Duty, duty);
        QVERIFY(!editor.window->isModified());
        editor.clickMenuItem(2);
        // With nothing modified, switching forms asks no question.
        QVERIFY(editor.prompter.messages.isEmpty());
    }

    void ageCutoffDialogKeepsTheBounds()
    {
        Editor editor;
        // The first pick lies just before the lower bound of 1994-12-31 and is refused. The second
        // equals the upper bound and is accepted, so the dialog opens twice.
        QList<QDate> picks = {QDate(1994, 12, 30), QDate(2025, 12, 31)};
        QList<QDate> shown;
        editor.prompter.onDialog = [&](QDialog &dialog) {
            auto &ages = static_cast<AgeCutoffDialog &>(dialog);
            shown.append(ages.date());
            auto *dateField = dialog.findChild<QWidget *>(u"dateEdit"_s);
            // A null date is recorded whenever the date field did not have the focus when the
            // dialog opened.
            if (dialog.focusWidget() != dateField && !dateField->isAncestorOf(dialog.focusWidget()))
                shown.append(QDate());                              // the date field lost the focus
            // Moving the focus to OK, as a click does, checks that the date is still read after
            // the field has lost the focus.
            dialog.findChild<QWidget *>(u"okButton"_s)->setFocus(); // as a click on 确定 leaves it
            // takeFirst consumes the picks in order, one per opening of the dialog.
            ages.setDate(picks.takeFirst());
            return int(QDialog::Accepted);
        };
        editor.window->chooseAgeCutoffDate();
        // Both openings showed Today with the date field focused, so the refused pick is not
        // carried into the reopened dialog.
        QCOMPARE(shown, QList<QDate>({Today, Today}));
        QCOMPARE(editor.prompter.messages.size(), 1);
        // The refusal message gives both bounds and has its own caption.
        QCOMPARE(editor.prompter.lastText(), u"请确定计算年龄截止日期在1994-12-31 与 2025-12-31 之间! "_s);
        QCOMPARE(editor.prompter.messages.last().caption, u"确定计算年龄截止日期"_s);
        QCOMPARE(editor.window->ageCutoffDate(), u"2025-12-31"_s);
        // The accepted date is stored in the settings and shown in the action's text.
        QCOMPARE(editor.settings->readSetting(u"Dateforages"_s), u"2025-12-31"_s);
        QCOMPARE(editor.action(u"ageCutoffDate"_s)->text(), u"计算年龄截止日期_2025-12-31"_s);

        // Rejecting the dialog keeps the previous cutoff date.
        editor.prompter.onDialog = [](QDialog &) { return int(QDialog::Rejected); };
        editor.window->chooseAgeCutoffDate();
        QCOMPARE(editor.window->ageCutoffDate(), u"2025-12-31"_s);
    }

    // The date is typed over the one shown, with "-", "." or "/" between its parts or as eight digits.
    void ageCutoffIsTyped_data()
    {
        // Rows with no such calendar day, separators mixed between parts, or empty text all expect
        // a null date, not the date shown before typing.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dashes") << u"2025-06-30"_s << QDate(2025, 6, 30);
        QTest::newRow("dots, short month") << u"2025.6.30"_s << QDate(2025, 6, 30);
        QTest::newRow("slashes") << u"2025/06/30"_s << QDate(2025, 6, 30);
        QTest::newRow("eight digits") << u"20250630"_s << QDate(2025, 6, 30);
        QTest::newRow("no such day") << u"2025-02-30"_s << QDate();
        QTest::newRow("mixed separators") << u"2025-06.30"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void ageCutoffIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // The dialog is tested on its own, with no Editor and no prompter.
        AgeCutoffDialog dialog;
        dialog.setDate(Today);
        dialog.show();
        auto *field = dialog.findChild<QLineEdit *>(u"dateEdit"_s);
        QVERIFY(field);
        // Delete is pressed on the field before the row's text is typed character by character.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, typed);
        QCOMPARE(dialog.date(), date);
    }

    void choosingAPhotoNamesAnUnnamedForm()
    {
        Editor editor;
        const QString picture = editor.dir.filePath(u"某某.png"_s);
        // The picture's pixel content does not matter. Only a readable image file with a base name
        // is needed.
        QImage(300, 400, QImage::Format_RGB32).save(picture);
        editor.prompter.files = {picture};
        editor.window->choosePhoto();
        // An unnamed form has no file, so the picture dialog starts at the forms folder.
        QCOMPARE(editor.prompter.proposals.first(), editor.forms() + u'/');
        QVERIFY(editor.sheet().hasPhoto());
        // The form's empty name is filled from the picture's base name.
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"某某"_s);
    }

    // A picture that cannot be read is named, and the form keeps its photo and its name.
    void unreadablePictureIsNamed()
    {
        Editor editor({u"FORMS/李明远.lrm"_s});
        // The current photo's bytes are kept to show that a failed choice leaves them exactly as
        // they were.
        const QByteArray photo = editor.window->form().photo().bytes();
        const QString picture = editor.dir.filePath(u"扫描件.pcx"_s);
        // Seven bytes, starting a file the editor cannot read as a picture.
        QVERIFY(WriteAll(picture, QByteArray("\x0A\x05\x01\x08pcx", 7)));
        editor.prompter.files = {picture};
        editor.window->choosePhoto();
        QCOMPARE(editor.prompter.messages.size(), 1);
        QVERIFY(editor.prompter.lastText().startsWith(UnreadablePictureText));
        QCOMPARE(editor.window->form().photo().bytes(), photo);
        // A refused picture neither changes the photo nor marks the form modified.
        QVERIFY(!editor.window->isModified());
    }

    // A picture larger than any photo is refused with a message, both when chosen and when loaded.
    void tooLargePictureIsRefusedWithAMessage()
    {
        Editor editor;
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        // A real 2×2 BMP is written to memory first, so every other header field stays valid.
        QImage(2, 2, QImage::Format_RGB32).save(&buffer, "BMP");
        const qint32 side = 9000;
        // Bytes 18 and 22 of a BMP hold the width and height of its info header. Writing 9000 into
        // both makes the header claim a 9000×9000 image, above the 8000 limit named in the
        // message.
        bmp.replace(18, 4, reinterpret_cast<const char *>(&side), 4);
        bmp.replace(22, 4, reinterpret_cast<const char *>(&side), 4);
        const QString picture = editor.dir.filePath(u"巨幅.bmp"_s);
        QVERIFY(WriteAll(picture, bmp));
        editor.prompter.files = {picture};
        editor.window->choosePhoto();
        QVERIFY(!editor.sheet().hasPhoto());
        QCOMPARE(editor.prompter.lastText(),
                 u"这张图片大于8000 × 8000像素，不能作为照片使用：\n"_s + picture);

        // The oversized BMP is saved as the sample's .pic file, so loading that form meets it too.
        QVERIFY(WriteAll(editor.forms() + u"/王秀兰.pic"_s, bmp));
        editor.prompter.files = {editor.forms() + u"/王秀兰.lrm"_s};
        editor.prompter.answers = {QMessageBox::No}; // the named form is not saved
        editor.window->openForm();
        // The form still loads, without the photo, and the message names the .pic path.
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
        QCOMPARE(editor.prompter.lastText(),
                 u"这张图片大于8000 × 8000像素，不能作为照片使用：\n"_s + editor.forms() + u"/王秀兰.pic"_s);
    }

    // A photo file the editor cannot read is named when its form is loaded: the form shows, prints and
    // goes into documents without a photo.
    void unreadablePhotoFileIsNamedOnLoading()
    {
        Editor editor;
        const QString pic = editor.forms() + u"/王秀兰.pic"_s;
        // The same unreadable bytes are written as the sample's photo file.
        QVERIFY(WriteAll(pic, QByteArray("\x0A\x05\x01\x08pcx", 7)));
        editor.prompter.files = {editor.forms() + u"/王秀兰.lrm"_s};
        editor.prompter.answers = {QMessageBox::No};
        editor.window->openForm();
        QCOMPARE(editor.sheet().text(FieldKey::Name), u"王秀兰"_s);
        // The form loads with its name, and the message says the photo will be missing from
        // display, print and documents.
        QCOMPARE(editor.prompter.lastText(), u"照片无法读取，显示、打印和生成文档时都没有照片：\n"_s + pic);
    }

    void stockSentencesAndAlignment()
    {
        Editor editor;
        // The two stock sentences fill the assessment and reason fields with fixed text.
        editor.window->fillAssessmentSentence();
        editor.window->fillReasonSentence();
        QCOMPARE(editor.sheet().text(FieldKey::Ndkh), u"2022年、2023年度考核均为称职。"_s);
        QCOMPARE(editor.sheet().text(FieldKey::Rmly), u"工作需要。"_s);
        editor.sheet().setText(FieldKey::Resume, u"1990.03-2001.05 某局"_s);
        editor.action(u"alignButton"_s)->trigger();
        // Alignment widens the gap after the period range to two spaces and ends the line with
        // CRLF.
        QCOMPARE(editor.sheet().text(FieldKey::Resume), u"1990.03-2001.05  某局\r\n"_s);
        // After aligning, the sheet's cursor moves to the DutyOff cell.
        QCOMPARE(editor.sheet().currentCell(), CellOf(FieldKey::DutyOff));
    }

    // Last: it changes the whole application.
    void standardDialogsSpeakChinese()
    {
        // An English default locale is set first, so the checks prove the Chinese setup overrides
        // it.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MakeApplicationChinese(*qApp);
        QMessageBox box(QMessageBox::Question, u"提示"_s, u"?"_s,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        const QStringList english = {u"&Yes"_s, u"&No"_s, u"OK"_s, u"Cancel"_s};
        // Each standard button must lose its English default text and show at least one Han
        // character.
        for (QAbstractButton *button : box.buttons()) {
            QVERIFY2(!english.contains(button->text()), qPrintable(button->text()));
            QVERIFY(button->text().contains(QRegularExpression(u"\\p{Han}"_s)));
        }
        // The application font's first family must match the expected Chinese font family, and the
        // default locale must now be Chinese.
        QVERIFY(QApplication::font().families().first().contains(u"WenQuanYi"_s));
        QCOMPARE(QLocale().language(), QLocale::Chinese);
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
