/*
 * Turns a selection-list line into a form name and a material flag, then into a form file path
 * that stays inside the folder.
 */
#include "deck/SelectionLine.h"

#include "app/FormFolder.h"
#include "text/TextRules.h"

namespace velmora {

using namespace Qt::StringLiterals;

SelectionLine ParseSelectionLine(const QString &line)
{
    SelectionLine chosen{RightTrimText(line), false};
    // The size check keeps a lone "K" as a name rather than an empty name with the flag set.
    if (chosen.name.size() > 1 && (chosen.name.endsWith(u'K') || chosen.name.endsWith(u'k'))) {
        chosen.name.chop(1);
        chosen.hasMaterial = true;
    }
    if (chosen.name.contains(u'/') || chosen.name.contains(u'\\') || chosen.name.contains(u".."_s) ||
        TrimText(chosen.name).isEmpty())
        chosen.name.clear();
    return chosen;
}

QString SelectedFormPath(const QString &folder, const SelectionLine &line)
{
    if (line.name.isEmpty())
        return {};
    const QString path = FormFileNamed(folder, line.name);
    // A path that resolves outside the folder yields no form.
    return IsInsideFolder(path, folder) ? path : QString();
}

} // namespace velmora
