#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmora {

class Prompter;
struct ListTable;

// Asks where to save the list (a workbook, or CSV when the user picks a .csv name), proposing
// `fileName` on the desktop, writes it and opens it; answers the file written, or the empty text
// when the user cancelled or the file could not be written (then a message has said why).
QString SaveListTable(const ListTable &table, const QString &fileName, Prompter &prompter, QWidget *parent);
// Names the form files that could not be read and were left out; nothing when there are none.
void ReportLeftOutForms(const QStringList &files, Prompter &prompter, QWidget *parent);

} // namespace velmora
