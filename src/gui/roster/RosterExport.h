#pragma once

#include <QDate>
#include <QStringList>

class QWidget;

namespace velmora {

class FormListDialog;
class Prompter;

// The command "导出干部名册": the user picks forms among `formFiles` (the storage folder's) in the
// selection dialog of batch printing, then where to save; the roster of the chosen forms, ages as of
// `cutoff`, is written and opened. Forms that cannot be read are named afterwards.
void ExportRoster(FormListDialog &dialog, Prompter &prompter, QWidget *parent, const QStringList &formFiles,
                  QDate cutoff, QDate today);

} // namespace velmora
