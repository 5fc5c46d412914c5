#include "EditorFixture.h"

#include "audit/AuditPanel.h"
#include "audit/FolderAuditDialog.h"
#include "print/FormListDialog.h"
#include "rules/AgeCutoffDialog.h"
#include "sheet/SheetView.h"

#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>

using namespace velmora;

class TestAuditPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The panel lists the findings of the form on screen, follows its changes, and a double click on
    // a finding makes that finding's cell current.
    void doubleClickMovesToTheCell()
    {
        Editor editor;
        editor.clickMenuItem(2); // 王秀兰
        editor.sheet().setText(FieldKey::PartyTime, u"200009"_s);
        editor.sheet().setText(FamilyCell(FieldKey::FamBirth, 1), u"199809"_s);
        editor.action(u"auditForm"_s)->trigger();
        auto *panel = editor.window->findChild<AuditPanel *>();
        QVERIFY(panel && panel->isVisible());
        QTreeWidget *list = panel->findingList();
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(0), u"错误"_s);
        QCOMPARE(list->topLevelItem(1)->text(1), u"家庭成员·出生日期（儿子 马子轩）"_s);
        QVERIFY(list->topLevelItem(1)->text(2).contains(u"199809"_s));

        const QRect place = list->visualItemRect(list->topLevelItem(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
        QCOMPARE(editor.sheet().currentCell(), FamilyCell(FieldKey::FamBirth, 1));

        editor.sheet().setText(FieldKey::PartyTime, u"200506"_s);
        QTRY_COMPARE(list->topLevelItemCount(), 1);
    }

    // The open panel audits as of the age cut-off date the user sets afterwards.
    void panelFollowsTheAgeCutoff()
    {
        Editor editor;
        editor.action(u"auditForm"_s)->trigger();
        auto *panel = editor.window->findChild<AuditPanel *>();
        QCOMPARE(panel->cutoff(), Today);
        editor.prompter.onDialog = [](QDialog &dialog) {
            static_cast<AgeCutoffDialog &>(dialog).setDate(QDate(2025, 12, 31));
            return int(QDialog::Accepted);
        };
        editor.window->chooseAgeCutoffDate();
        QCOMPARE(panel->cutoff(), QDate(2025, 12, 31));
    }

    // The folder's audit lists only the forms with findings, exports them like the roster, and a
    // double click on a finding opens its form with the cursor in the cell.
    void folderAuditExportsAndOpens()
    {
        Editor editor;
        const QString wang = editor.forms() + u"/王秀兰.lrm"_s;
        FormDocument form;
        QVERIFY(!form.loadFormFile(wang));
        form.sheet().setText(FieldKey::Health, QString());
        QVERIFY(!form.writeFormFile(wang));

        const QString out = editor.dir.filePath(u"审核.csv"_s);
        editor.prompter.files = {out};
        int forms = -1;
        editor.prompter.onDialog = [&](QDialog &dialog) {
            auto &audit = dynamic_cast<FolderAuditDialog &>(dialog);
            QTreeWidget *list = audit.formList();
            forms = list->topLevelItemCount();
            audit.exportButton()->click();
            const QRect place = list->visualItemRect(list->topLevelItem(0)->child(0));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.center());
            return audit.result();
        };
        editor.action(u"auditFolder"_s)->trigger();
        QCOMPARE(forms, 1);
        QCOMPARE(editor.prompter.openedDocuments, QStringList{out});
        const QString csv = QString::fromUtf8(ReadAll(out));
        QVERIFY2(csv.contains(u"\r\n1,王秀兰,王秀兰,错误,健康状况,必填项未填,健康状况未填写\r\n"_s),
                 qPrintable(csv));

        QCOMPARE(editor.window->form().currentFormFile(), wang);
        QCOMPARE(editor.sheet().currentCell(), CellOf(FieldKey::Health));
        QVERIFY(editor.window->findChild<AuditPanel *>()->isVisible());
    }

    // Once the forms are audited the progress window is gone: it does not come up, its delay over,
    // over the window of the results.
    void progressWindowGoesWhenTheWorkIsDone()
    {
        Editor editor;
        bool progressShown = true;
        editor.prompter.onDialog = [&](QDialog &dialog) {
            QTest::qWait(600);
            const QList<QProgressDialog *> progress = editor.window->findChildren<QProgressDialog *>();
            progressShown = std::any_of(progress.begin(), progress.end(),
                                        [](const QProgressDialog *window) { return window->isVisible(); });
            return dialog.result();
        };
        editor.action(u"auditFolder"_s)->trigger();
        QVERIFY(!progressShown);
    }

    // The roster command chooses forms as batch printing does and writes those in the chosen order.
    void rosterOfTheChosenForms()
    {
        Editor editor;
        const QString out = editor.dir.filePath(u"名册.csv"_s);
        editor.prompter.files = {out};
        editor.prompter.onDialog = [](QDialog &dialog) {
            auto &list = dynamic_cast<FormListDialog &>(dialog);
            list.selectionEdit->setPlainText(u"王秀兰\n李明远"_s);
            return int(QDialog::Accepted);
        };
        editor.action(u"exportRoster"_s)->trigger();
        QCOMPARE(editor.prompter.openedDocuments, QStringList{out});
        const QStringList lines = QString::fromUtf8(ReadAll(out)).split(u"\r\n"_s);
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines[1].startsWith(u"1,王秀兰,女"_s));
        QVERIFY(lines[2].startsWith(u"2,李明远,男"_s));
    }
};

QTEST_MAIN(TestAuditPanel)
#include "tst_auditpanel.moc"
