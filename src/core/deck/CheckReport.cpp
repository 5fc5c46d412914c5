#include "deck/CheckReport.h"

#include "app/FormFolder.h"
#include "deck/BasicSummary.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "rules/GbkText.h"

using namespace Qt::StringLiterals;

QByteArray BuildContentCheckReport(FormDocument &form, const QString &folder, const QStringList &lines,
                                   QDate cutoff, QDate today, QStringList *leftOut,
                                   const std::function<bool()> &next)
{
    const QString separator(49, u'-');
    QString report;
    for (const QString &line : lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        const QString path = SelectedFormPath(folder, chosen);
        if (path.isEmpty() || form.LoadFormFile(path)) {
            if (leftOut)
                leftOut->append(chosen.name.isEmpty() ? line : chosen.name);
        } else {
            report += BuildBasicSummary(form.sheet(), cutoff, u"\r\n"_s, today) + u"\r\n"_s + separator + u"\r\n"_s;
        }
        if (next && !next())
            return {};
    }
    return Gbk::Encode(report);
}
