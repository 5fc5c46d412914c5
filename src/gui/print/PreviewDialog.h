#pragma once

#include "print/PrintedForm.h"

#include <QDialog>
#include <QList>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;

namespace velmora {

class Prompter;

// The preview of printed forms: one form's two pages side by side, a batch's pages one after
// another, at a zoom that reads; navigation page by page, printing through the print dialog, and export to
// PDF or to one image per page, whose dialogs start in the forms' folder.
class PreviewDialog : public QDialog
{
    Q_OBJECT

public:
    PreviewDialog(const QList<PrintedForm> &forms, const QString &documentName, const QString &folder,
                  Prompter &prompter, QWidget *parent = nullptr);
    ~PreviewDialog() override;

    int pageCount() const;
    // The page shown at the top of the view, counted from 1.
    int currentPage() const;

private:
    // Shows the page's top; pages before the first or after the last stand for those.
    void showPage(int page);
    void paintPages(QPrinter *printer);
    void fitPageWidth();
    QString exportProposal(const QString &suffix) const;
    void print();
    void exportPdf();
    void exportImages();

    QList<PrintedForm> m_forms;
    QString m_documentName;
    QString m_folder;
    Prompter &m_prompter;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view;
};

} // namespace velmora
