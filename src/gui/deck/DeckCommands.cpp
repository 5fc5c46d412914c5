// The main window's commands for the standing committee: the deck and the content check report.
#include "app/MainWindow.h"

#include "app/FormFolder.h"
#include "app/MessageTexts.h"
#include "app/SafeFile.h"
#include "app/Prompter.h"
#include "deck/CheckReport.h"
#include "deck/CommitteeDeck.h"
#include "print/FormListDialog.h"
#include "rules/Ages.h"
#include "rules/DateText.h"
#include "sheet/SheetView.h"
#include "word/WordDocuments.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>


using namespace Qt::StringLiterals;

void MainWindow::writeCheckReport()
{
    const std::optional<ChosenForms> chosen = chooseForms(u"选择需核对信息的人员名单"_s, true);
    if (!chosen)
        return;
    m_progress->setRange(0, 0);
    m_progress->setVisible(true);
    const QDate today = m_clock.today();
    QStringList leftOut;
    const QByteArray report = BuildContentCheckReport(
        m_form, chosen->folder, chosen->names, AgeCutoffAsDate(m_ageCutoffDate, today), today, &leftOut);
    refreshCaption();
    setStatusFile(m_form.currentFormFile());
    m_modified = false;
    m_progress->setVisible(false);
    const QString path = DesktopFolder() + QString::fromUtf16(CheckReportFileName);
    // No readable form, no report: the one on the desktop stays.
    if (report.isEmpty()) {
        reportLeftOut(leftOut);
        return;
    }
    if (const QString reason = WriteWholeFile(path, report); !reason.isEmpty())
        m_prompter.message(this, Prompter::Icon::Error, WarningCaption,
                           u"无法写入文件：\n"_s + path + u"\n"_s + reason, QMessageBox::Ok);
    reportLeftOut(leftOut);
}

void MainWindow::buildCommitteeDeck()
{
    const std::optional<ChosenForms> chosen = chooseForms(u"选择需要加入幻灯版的人员名单"_s, true);
    if (!chosen)
        return;
    const QString caption = u"创建PPT演示文档"_s;
    const QDate today = m_clock.today();
    const QString path = DesktopFolder() + CommitteeDeckFileName(today);
    if (QFileInfo::exists(path)) {
        if (IsFileInUse(path)) {
            m_prompter.message(this, Prompter::Icon::Error, caption,
                               path + u" 无法创建！文件正在被另一应用程序使用中。"_s + Blanks(8),
                               QMessageBox::Ok);
            return;
        }
        if (m_prompter.message(this, Prompter::Icon::Question, caption,
                               path + u" 文件已存在，是否覆盖？"_s + Blanks(22),
                               QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }
    m_progress->setRange(0, int(chosen->names.size()));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    const DeckRequest request{chosen->names, chosen->folder, storageFolder(),
                              AgeCutoffAsDate(m_ageCutoffDate, today), today};
    QStringList leftOut;
    QString error;
    const bool made = BuildCommitteeDeck(m_form, request, path, &leftOut, &error, [this] {
        m_progress->setValue(m_progress->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m_progress->setVisible(false);
    refreshCaption();
    setStatusFile(m_form.currentFormFile());
    m_modified = false;
    if (!made) {
        // No readable form at all: the list of those left out says it; the old deck stays.
        if (leftOut.size() == chosen->names.size())
            reportLeftOut(leftOut);
        else
            m_prompter.message(this, Prompter::Icon::Error, caption, error, QMessageBox::Ok);
        return;
    }
    reportLeftOut(leftOut);
    m_prompter.openDocument(path);
}
