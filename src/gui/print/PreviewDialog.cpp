#include "print/PreviewDialog.h"

#include "app/Prompter.h"
#include "app/SafeFile.h"
#include "print/FormPainter.h"
#include "print/PrintTemplate.h"

#include <QAction>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

void PreparePrinter(QPrinter &printer, const QString &documentName)
{
    printer.setDocName(documentName);
    printer.setFullPage(true); // the template places itself from the paper's corner
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}

} // namespace

bool PrintForms(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName, bool askFirst)
{
    QPrinter printer(QPrinter::HighResolution);
    PreparePrinter(printer, documentName);
    if (askFirst) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintCollateCopies);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return PaintForms(printer, forms);
}

PreviewDialog::PreviewDialog(const QList<PrintedForm> &forms, const QString &documentName, Prompter &prompter,
                             QWidget *parent)
    : QDialog(parent), m_forms(forms), m_documentName(documentName), m_prompter(prompter),
      m_printer(std::make_unique<QPrinter>(QPrinter::ScreenResolution))
{
    setWindowTitle(u"预览 - "_s + documentName);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 800);

    PreparePrinter(*m_printer, documentName);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setViewMode(QPrintPreviewWidget::AllPagesView);
    m_view->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &PreviewDialog::paintPages);

    auto *bar = new QToolBar(this);
    bar->addAction(u"放大"_s, m_view, [this] { m_view->zoomIn(); });
    bar->addAction(u"缩小"_s, m_view, [this] { m_view->zoomOut(); });
    bar->addAction(u"适合页宽"_s, m_view, [this] { m_view->fitToWidth(); });
    bar->addAction(u"整页"_s, m_view, [this] { m_view->fitInView(); });
    bar->addSeparator();
    bar->addAction(u"首页"_s, m_view, [this] { m_view->setCurrentPage(1); });
    bar->addAction(u"上一页"_s, m_view, [this] { m_view->setCurrentPage(m_view->currentPage() - 2); });
    bar->addAction(u"下一页"_s, m_view, [this] { m_view->setCurrentPage(m_view->currentPage() + 2); });
    bar->addAction(u"末页"_s, m_view, [this] { m_view->setCurrentPage(m_view->pageCount()); });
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
    return int(m_forms.size()) * PrintTemplate::PageCount;
}

void PreviewDialog::paintPages(QPrinter *printer)
{
    PaintForms(*printer, m_forms);
}

void PreviewDialog::print()
{
    PrintForms(this, m_forms, m_documentName, true);
}

void PreviewDialog::exportPdf()
{
    const QString path = m_prompter.saveFile(this, m_documentName + u".pdf"_s, u"PDF文件(*.pdf)"_s);
    if (path.isEmpty())
        return;
    QString reason;
    if (!WriteFormsPdf(m_forms, path, m_documentName, &reason))
        m_prompter.message(this, Prompter::Icon::Warning, u"警告"_s, u"无法写入文件：\n"_s + path + u'\n' + reason,
                           QMessageBox::Ok);
}

void PreviewDialog::exportImages()
{
    const QString path =
        m_prompter.saveFile(this, m_documentName + u".png"_s, u"PNG图片(*.png);;JPEG图片(*.jpg)"_s);
    if (path.isEmpty())
        return;
    // One image per page: name_1.png, name_2.png, ...
    const QFileInfo target(path);
    const QString suffix = target.suffix().isEmpty() ? u"png"_s : target.suffix();
    const QString stem = target.absolutePath() + u'/' + target.completeBaseName() + u'_';
    int number = 1;
    for (const PrintedForm &form : m_forms) {
        for (int page = 0; page < PrintTemplate::PageCount; ++page, ++number) {
            const QString file = stem + QString::number(number) + u'.' + suffix;
            SafeFile image(file);
            if (!image.open() || !RenderFormPage(form, page, 150).save(&image, suffix.toLatin1().constData()) ||
                !image.commit()) {
                m_prompter.message(this, Prompter::Icon::Warning, u"警告"_s, u"无法写入文件：\n"_s + file,
                                   QMessageBox::Ok);
                return;
            }
        }
    }
}
