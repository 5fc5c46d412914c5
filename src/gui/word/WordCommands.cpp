// The main window's Word document commands.
#include "app/MainWindow.h"

#include "app/FormFolder.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "rules/Ages.h"
#include "rules/DateText.h"
#include "sheet/SheetView.h"
#include "material/MaterialFile.h"
#include "word/WordDocuments.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>

using namespace Qt::StringLiterals;

void MainWindow::writeApprovalDocument()
{
    makeWordDocument(WordDocumentKind::Approval);
}

void MainWindow::writeSubmissionReport()
{
    makeWordDocument(WordDocumentKind::Submission);
}

void MainWindow::writeQualificationReview()
{
    makeWordDocument(WordDocumentKind::Review);
}

void MainWindow::makeWordDocument(WordDocumentKind kind)
{
    const WordDocumentSpec &spec = SpecOf(kind);
    if (!checkBeforeOutput(false))
        return;
    const QString current = TrimText(m_form.currentFormFile());
    QString path = current.isEmpty() ? QString() : DocumentPathFor(current, spec);
    if (path.isEmpty()) {
        path = m_prompter.saveFile(this, WithTrailingSeparator(m_programFolder), spec.filter);
        if (path.isEmpty())
            return;
    }
    m_documentPath = path;
    if (QFileInfo::exists(path)) {
        if (IsFileInUse(path)) {
            m_prompter.message(this, Prompter::Icon::Error, spec.caption,
                               path + u" 无法创建！文件正在被另一应用程序使用中。"_s + Blanks(8),
                               QMessageBox::Ok);
            return;
        }
        if (m_prompter.message(this, Prompter::Icon::Question, spec.caption,
                               path + u" 文件已存在，是否覆盖？"_s + Blanks(22),
                               QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
            return;
    }

    const QDate today = m_clock.today();
    const FormSheet &sheet = m_form.sheet();
    DocumentFill fill;
    QString error;
    switch (kind) {
    case WordDocumentKind::Approval:
        fill = ApprovalFill(sheet, AgeReferenceDate(sheet, m_ageCutoffDate, option(1), today), today);
        break;
    case WordDocumentKind::Submission:
        fill = SubmissionFill(sheet);
        break;
    case WordDocumentKind::Review: {
        const QString material = MaterialPath(storageFolder(), sheet.text(FieldKey::Name));
        const InvestigationMaterial extracts = ReadInvestigationMaterial(material, &error);
        if (!error.isEmpty()) {
            m_prompter.message(this, Prompter::Icon::Error, spec.caption, error, QMessageBox::Ok);
            return;
        }
        fill = ReviewFill(sheet, extracts.recommendation);
        break;
    }
    }
    if (!GenerateWordDocument(spec, fill, path, m_form.photos().medium(), &error)) {
        // The submission report ends quietly; the others say what went wrong.
        if (kind != WordDocumentKind::Submission)
            m_prompter.message(this, Prompter::Icon::Error, spec.caption, error, QMessageBox::Ok);
        return;
    }
    const QString done =
        kind == WordDocumentKind::Submission ? TitleFor(path) + u" 的干部任免呈报表创建成功！"_s + Blanks(8)
        : kind == WordDocumentKind::Approval ? u"干部任免审批表创建完成,请作进一步修改!"_s + Blanks(12)
                                             : u"干部任前资格审查表创建完成,请作进一步修改!"_s + Blanks(12);
    m_prompter.message(this, Prompter::Icon::Information,
                       kind == WordDocumentKind::Submission ? CheckCaption : spec.caption, done,
                       QMessageBox::Ok);
    m_prompter.openDocument(path);
}
