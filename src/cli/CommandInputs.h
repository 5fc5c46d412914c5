#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>

namespace velmora {

// The files a command reads, so that its output never replaces one of them.

// The form files and the photo files beside them, for the commands that read photos (the photos'
// hard links have other names).
QStringList FormInputs(const QStringList &forms);
// The form files that selection lines name in `folder`.
QStringList SelectedForms(const QString &folder, const QStringList &lines);
// The investigation materials the lines marked K may read in `folder`.
QStringList MaterialInputs(const QString &folder, const QStringList &lines);

// Whether `output` is refused for a command that reads `inputs` (RefusedOutput); says why on `err`.
bool OutputRefused(QTextStream &err, const QString &output, const std::function<QStringList()> &inputs);

} // namespace velmora
