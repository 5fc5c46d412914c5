#include "deck/CheckReport.h"

#include "app/FormFolder.h"
#include "deck/BasicSummary.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "sheet/FormSheet.h"
#include "text/GbkText.h"

namespace velmora {

using namespace Qt::StringLiterals;

ContentCheckReport BuildContentCheckReport(const QString &folder, const QStringList &lines, QDate cutoff,
                                           QDate today, QStringList *leftOut,
                                           const std::function<bool()> &next)
{
    const QString separator(49, u'-');
    // Encoded person by person: a whole archive's report never stands in memory twice.
    QByteArray report;
    QString lastForm;
    // The summaries need the records only: photos are not even looked for.
    FormSheet sheet;
    for (const QString &line : lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        const QString path = SelectedFormPath(folder, chosen);
        if (path.isEmpty() || LoadFormRecord(path, sheet)) {
            if (leftOut)
                leftOut->append(chosen.name.isEmpty() ? line : chosen.name);
        } else {
            report += Gbk::Encode(BuildBasicSummary(sheet, cutoff, u"\r\n"_s, today) + u"\r\n"_s + separator +
                                  u"\r\n"_s);
            lastForm = path;
        }
        if (next && !next())
            return {{}, lastForm};
    }
    return {report, lastForm};
}

} // namespace velmora
