#include "CommandInputs.h"
#include "CliTool.h"

#include "app/FormFolder.h"
#include "app/OutputPath.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "rules/TextRules.h"
#include "material/InvestigationMaterial.h"

using namespace Qt::StringLiterals;

QStringList FormInputs(const QStringList &forms)
{
    QStringList inputs;
    for (const QString &form : forms) {
        inputs.append(form);
        if (const QString pic = FindPicFile(form); !pic.isEmpty())
            inputs.append(pic);
    }
    return inputs;
}

QStringList SelectionInputs(const QString &folder, const QString &storageFolder, const QStringList &lines)
{
    QStringList inputs;
    for (const QString &line : lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        if (const QString form = SelectedFormPath(folder, chosen); !form.isEmpty())
            inputs.append(FormInputs({form}));
        // Built here rather than by the material reader, which would bring the document libraries
        // into velmora-cli; the line's name has no path separator.
        if (!chosen.name.isEmpty()) {
            const QString material = WithTrailingSeparator(storageFolder) + MaterialFileName(TrimText(chosen.name));
            inputs.append({material, material + u'x'});
        }
    }
    return inputs;
}

bool OutputRefused(QTextStream &err, const QString &output, const QStringList &inputs)
{
    const QString reason = RefusedOutput(output, inputs);
    if (!reason.isEmpty())
        err << u"velmora-cli: "_s << CliTool::tr("%1; nothing written").arg(reason) << u'\n';
    return !reason.isEmpty();
}
