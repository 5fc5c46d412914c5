#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// The files a command reads, so that its output never replaces one of them.

// The form files and the photo files beside them.
QStringList FormInputs(const QStringList &forms);
// The form files that selection lines name in `folder`, their photos and their investigation
// materials in `storageFolder`.
QStringList SelectionInputs(const QString &folder, const QString &storageFolder, const QStringList &lines);

// Whether `output` is refused for a command that reads `inputs` (RefusedOutput); says why on `err`.
bool OutputRefused(QTextStream &err, const QString &output, const QStringList &inputs);
