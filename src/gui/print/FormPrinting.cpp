/*
 * Sets up an A4 printer and sends printed forms to it, then turns the outcome into the warning the
 * user sees. PrintForms either goes straight to the system's default printer or lets the print
 * dialog choose one. PreparePrinter is also used by the preview, so both lay out pages alike.
 */
#include "print/FormPrinting.h"

#include "print/FormPainter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace velmora {

using namespace Qt::StringLiterals;

void PreparePrinter(QPrinter &printer, const QString &documentName)
{
    printer.setDocName(documentName);
    printer.setFullPage(true); // the template places itself from the paper's corner
    // Zero margins, together with full-page mode, start the painter's coordinates at the sheet's
    // edge.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

PrintOutcome PrintForms(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                        bool askFirst)
{
    // Without the dialog the pages go to the default printer; the dialog itself also offers a file.
    if (!askFirst && QPrinterInfo::defaultPrinter().isNull())
        return PrintOutcome::NoPrinter;
    // High resolution for real output; the preview builds its own printer at screen resolution.
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, documentName);
    if (askFirst) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
        if (dialog.exec() != QDialog::Accepted)
            return PrintOutcome::Cancelled;
    }
    // PaintForms reports whether painting succeeded; a false result becomes Failed, which
    // PrintFailureText turns into a warning.
    return PaintForms(printer, forms) ? PrintOutcome::Printed : PrintOutcome::Failed;
}

QString PrintFailureText(PrintOutcome outcome)
{
    switch (outcome) {
    case PrintOutcome::NoPrinter:
        return u"没有找到可用的打印机，任免表未打印。\n请先在系统中添加打印机并设为默认打印机，"
               u"或在“任免表预览”中导出PDF文件。"_s;
    case PrintOutcome::Failed:
        return u"打印机无法开始打印，任免表未打印。\n请检查打印机是否已连接并处于就绪状态。"_s;
    case PrintOutcome::Printed:
    case PrintOutcome::Cancelled:
        break;
    }
    // Reached for Printed, Cancelled and any value the switch does not list; callers show nothing
    // when the text is empty.
    return {};
}

} // namespace velmora
