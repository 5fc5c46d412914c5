// The main window's printing commands: preview, print and batch printing.
#include "app/MainWindow.h"

#include "app/FormFolder.h"
#include "app/MessageTexts.h"
#include "app/Prompter.h"
#include "print/FormListDialog.h"
#include "print/PrintedForm.h"
#include "rules/Ages.h"
#include "rules/DateText.h"
#include "sheet/SheetView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>

using namespace Qt::StringLiterals;

PrintOptions MainWindow::printOptions() const
{
    return {m_ageCutoffDate, option(1), option(2)};
}

void MainWindow::previewForm()
{
    if (!checkBeforeOutput(true))
        return;
    const PrintedForm form = BuildPrintedForm(m_form, printOptions(), m_clock.today());
    const QString current = TrimText(m_form.currentFormFile());
    const QString folder = current.isEmpty() ? storageFolder() : QFileInfo(current).absolutePath();
    m_prompter.preview(this, {form}, m_form.sheet().text(FieldKey::Name), folder);
}

void MainWindow::printCurrentForm()
{
    if (!checkBeforeOutput(false))
        return;
    const PrintedForm form = BuildPrintedForm(m_form, printOptions(), m_clock.today());
    const PrintOutcome outcome =
        m_prompter.print(this, {form}, m_form.sheet().text(FieldKey::Name), !m_printWithoutDialog);
    if (outcome == PrintOutcome::Printed)
        statusBar()->showMessage(u"任免表已送往打印机。"_s, 5000);
    const QString failure = PrintFailureText(outcome);
    if (!failure.isEmpty())
        m_prompter.message(this, Prompter::Icon::Warning, WarningCaption, failure, QMessageBox::Ok);
}

void MainWindow::batchPrint()
{
    const std::optional<ChosenForms> chosen = chooseForms(u"选择需要打印的任免表"_s, false);
    if (!chosen)
        return;
    m_printWithoutDialog = true;

    m_progress->setRange(0, int(chosen->names.size()));
    m_progress->setValue(0);
    m_progress->setVisible(true);
    QList<PrintedForm> forms;
    QStringList leftOut;
    for (const QString &name : chosen->names) {
        const QString path = WithTrailingSeparator(chosen->folder) + name + u".lrm"_s;
        if (m_form.LoadFormFile(path)) {
            leftOut.append(name);
        } else {
            refreshCaption();
            setStatusFile(path);
            forms.append(BuildPrintedForm(m_form, printOptions(), m_clock.today()));
        }
        m_progress->setValue(m_progress->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    m_progress->setVisible(false);
    markUnchanged();
    reportLeftOut(leftOut);
    if (!forms.isEmpty())
        m_prompter.preview(this, forms, u"干部任免表批量打印"_s, chosen->folder);
}
