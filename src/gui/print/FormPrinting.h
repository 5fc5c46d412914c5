#pragma once

#include "app/PrintOutcome.h"
#include "print/PrintedForm.h"

#include <QList>
#include <QString>

class QPrinter;
class QWidget;

namespace velmora {

// Sets a printer up for the forms: A4 portrait, full page, the document's name.
void PreparePrinter(QPrinter &printer, const QString &documentName);

// Prints the forms on the chosen printer (all pages, A4, full page); asks with the print dialog
// first when `askFirst`, and goes to the default printer otherwise.
PrintOutcome PrintForms(QWidget *parent, const QList<PrintedForm> &forms, const QString &documentName,
                        bool askFirst);
// What the user is told when nothing was printed for a reason other than their own choice; empty
// after a print or a cancelled dialog.
QString PrintFailureText(PrintOutcome outcome);

} // namespace velmora
