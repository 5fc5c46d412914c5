/*
 * Shows printed forms in a print-preview widget, with zoom, page navigation, printing and export
 * on one toolbar. The widget asks for its pages through paintRequested, and paintPages draws them
 * with the same PaintForms that real printing uses, on a screen-resolution printer set up by
 * PreparePrinter. Page numbers run from 1 across all forms in order, and exportImages numbers its
 * files the same way. Prompter supplies every file dialog and message, so failures end as warnings
 * rather than return values.
 */
#include "print/PreviewDialog.h"

#include "app/FailureText.h"
#include "app/Prompter.h"
#include "app/SafeFile.h"
#include "print/FormPainter.h"
#include "print/FormPrinting.h"
#include "print/PrintTemplate.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmora {

using namespace Qt::StringLiterals;

// The dialog owns the printer, and it lives as long as the view that draws on it.
PreviewDialog::PreviewDialog(const QList<PrintedForm> &forms, const QString &documentName,
                             const QString &folder, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_forms(forms), m_documentName(documentName), m_folder(folder), m_prompter(prompter),
      m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setWindowTitle(u"预览 - "_s + documentName);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // As large as the screen allows: on 1366 × 768 the text must read.
    setWindowState(Qt::WindowMaximized);

    PreparePrinter(*m_printer, documentName);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    // One form: its two pages side by side across the width. A batch: page after page, each at its
    // printed size, instead of a grid of thumbnails.
    if (forms.size() == 1) {
        m_view->setViewMode(QPrintPreviewWidget::AllPagesView);
        m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    } else {
        m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
        m_view->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_view->setZoomFactor(1.0);
    }
    // The view asks for its pages through this signal, and paintPages draws every form each time
    // it does.
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintPages);

    auto *bar = new QToolBar(this);
    // Each lambda has m_view as its context object, so the actions stop acting once the view is
    // gone.
    bar->addAction(u"放大"_s, m_view, [this] { m_view->zoomIn(); });
    bar->addAction(u"缩小"_s, m_view, [this] { m_view->zoomOut(); });
    bar->addAction(u"适合页宽"_s, this, &PreviewDialog::fitPageWidth);
    bar->addAction(u"整页"_s, m_view, [this] { m_view->fitInView(); });
    bar->addSeparator();
    // Every navigation action goes through showPage, which clamps the number, so 上一页 on the first
    // page and 下一页 on the last page leave the view on the same page.
    bar->addAction(u"首页"_s, m_view, [this] { showPage(1); });
    bar->addAction(u"上一页"_s, m_view, [this] { showPage(m_view->currentPage() - 1); });
    bar->addAction(u"下一页"_s, m_view, [this] { showPage(m_view->currentPage() + 1); });
    bar->addAction(u"末页"_s, m_view, [this] { showPage(m_view->pageCount()); });
    bar->addSeparator();
    bar->addAction(u"打印"_s, this, &PreviewDialog::print);
    bar->addAction(u"导出PDF"_s, this, &PreviewDialog::exportPdf);
    bar->addAction(u"导出图片"_s, this, &PreviewDialog::exportImages);
    bar->addSeparator();
    bar->addAction(u"关闭"_s, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);
}

PreviewDialog::~PreviewDialog() = default;

int PreviewDialog::pageCount() const
{
    // Sums PageCountOf over the forms in list order; exportImages relies on this count and order
    // to match the pages it renders.
    int pages = 0;
    for (const PrintedForm &form : m_forms)
        pages += PageCountOf(form);
    return pages;
}

void PreviewDialog::paintPages(QPrinter *printer)
{
    PaintForms(*printer, m_forms);
}

int PreviewDialog::currentPage() const
{
    return m_view->currentPage();
}

void PreviewDialog::fitPageWidth()
{
    // The page is read before the mode change, which can move the view, and it is shown again
    // after fitting.
    const int page = m_view->currentPage();
    m_view->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_view->fitToWidth();
    showPage(page);
}

void PreviewDialog::showPage(int page)
{
    // Numbers below 1 become the first page and numbers above the count become the last.
    page = qBound(1, page, m_view->pageCount());
    // The view scrolls to a page's top only when the current page changes: for the page already
    // current (after a zoom, say) it goes to a neighbour first.
    if (page == m_view->currentPage() && m_view->pageCount() > 1)
        m_view->setCurrentPage(page == 1 ? 2 : page - 1);
    // Example: with three pages and page 2 current, asking for 2 first goes to page 1 and then
    // back to 2, so the view scrolls to page 2's top.
    m_view->setCurrentPage(page);
}

QString PreviewDialog::exportProposal(const QString &suffix) const
{
    // Proposes the document name plus the suffix inside the forms' folder, so both export dialogs
    // open there.
    return QDir(m_folder).filePath(m_documentName + suffix);
}

void PreviewDialog::print()
{
    // askFirst is true, so this call always shows the print dialog and never yields NoPrinter; a
    // cancelled dialog gives an empty text and no message.
    const QString failure = PrintFailureText(PrintForms(this, m_forms, m_documentName, true));
    if (!failure.isEmpty())
        m_prompter.message(this, Prompter::Icon::Warning, u"警告"_s, failure, QMessageBox::Ok);
}

void PreviewDialog::exportPdf()
{
    const QString path = m_prompter.saveFile(this, exportProposal(u".pdf"_s), u"PDF文件(*.pdf)"_s);
    // An empty path means the save dialog was cancelled; declining to replace an existing file
    // also stops here.
    if (path.isEmpty() || !ConfirmReplace(m_prompter, this, {path}))
        return;
    // WriteFormsPdf fills failure when it returns false, and FailureText turns that into the
    // message.
    if (Failure failure; !WriteFormsPdf(m_forms, path, m_documentName, failure))
        m_prompter.message(this, Prompter::Icon::Warning, u"警告"_s, FailureText(failure), QMessageBox::Ok);
}

void PreviewDialog::exportImages()
{
    const QString path =
        m_prompter.saveFile(this, exportProposal(u".png"_s), u"PNG图片(*.png);;JPEG图片(*.jpg)"_s);
    if (path.isEmpty())
        return;
    // One image per page: name_1.png, name_2.png, ...
    const QFileInfo target(path);
    // A name typed without a suffix gets png, the format of the first filter.
    const QString suffix = target.suffix().isEmpty() ? u"png"_s : target.suffix();
    // Example: /out/report.jpg gives /out/report_ plus the page number plus .jpg, so three pages
    // give report_1.jpg to report_3.jpg.
    const QString stem = target.absolutePath() + u'/' + target.completeBaseName() + u'_';
    QStringList files;
    for (int number = 1; number <= pageCount(); ++number)
        files.append(stem + QString::number(number) + u'.' + suffix);
    // The dialog showed only the name typed; the numbered files may replace others.
    if (!ConfirmReplace(m_prompter, this, files))
        return;
    // number counts across the pages of all forms in order, matching the index into files built
    // above.
    int number = 0;
    for (const PrintedForm &form : m_forms) {
        for (int page = 0; page < PageCountOf(form); ++page, ++number) {
            const QString &file = files[number];
            // Each page is opened as a SafeFile, saved in the format named by the suffix and
            // committed; if any of the three steps fails, the loop stops.
            SafeFile image(file);
            if (!image.open() ||
                !RenderFormPage(form, page, 150).save(&image, suffix.toLatin1().constData()) ||
                !image.commit()) {
                m_prompter.message(this, Prompter::Icon::Warning, u"警告"_s,
                                   FailureText(WriteFailure(Failure::WriteFile, file, image.errorString())),
                                   QMessageBox::Ok);
                // Pages already written stay on disk; the pages after the failing one are not
                // written.
                return;
            }
        }
    }
}

} // namespace velmora
