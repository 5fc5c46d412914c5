/*
 * Builds the lists of files a command reads, so that its output path can be checked against them,
 * and reports a refused output. The lists come either from form paths or from selection lines
 * resolved in a folder. OutputRefused prints the reason RefusedOutput gives.
 */
#include "CommandInputs.h"

#include "app/FormFolder.h"
#include "app/InOrder.h"
#include "app/OutputPath.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "material/InvestigationMaterial.h"
#include "text/TextRules.h"

#include <QCoreApplication>

namespace velmora {

using namespace Qt::StringLiterals;

QStringList FormInputs(const QStringList &forms)
{
    QStringList inputs;
    // Each form is followed by its photo when FindPicFile finds one, so two forms where only one
    // has a photo give three entries.
    for (const QString &form : forms) {
        inputs.append(form);
        if (const QString pic = FindPicFile(form); !pic.isEmpty())
            inputs.append(pic);
    }
    return inputs;
}

QStringList SelectedForms(const QString &folder, const QStringList &lines)
{
    // Each line's form is looked up in the folder, several at once.
    QStringList forms;
    ForEachInOrder(
        lines.size(),
        [&](NoState &, qsizetype i) { return SelectedFormPath(folder, ParseSelectionLine(lines[i])); },
        [&](const QString &form) {
            // A line whose form is not found gives an empty path and is dropped. The other forms
            // keep the order of their lines, and returning true goes on to the next line.
            if (!form.isEmpty())
                forms.append(form);
            return true;
        });
    return forms;
}

QStringList MaterialInputs(const QString &folder, const QStringList &lines)
{
    QStringList materials;
    for (const QString &line : lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        // Built here rather than by the material reader, which would bring the document libraries
        // into velmora-cli; the line's name has no path separator.
        if (chosen.hasMaterial && !chosen.name.isEmpty()) {
            const QString material = WithTrailingSeparator(folder) + MaterialFileName(TrimText(chosen.name));
            // Both the material path and the same path with an x appended are listed, so neither
            // of them can be overwritten.
            materials.append({material, material + u'x'});
        }
    }
    return materials;
}

bool OutputRefused(QTextStream &err, const QString &output, const std::function<QStringList()> &inputs)
{
    const QString reason = RefusedOutput(output, inputs);
    if (!reason.isEmpty())
        err << u"velmora-cli: "_s << QCoreApplication::translate("CliTool", "%1; nothing written").arg(reason)
            << u'\n';
    // An empty reason means the output is accepted, and nothing is printed.
    return !reason.isEmpty();
}

} // namespace velmora
