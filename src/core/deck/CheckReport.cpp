#include "deck/CheckReport.h"

#include "app/FormFolder.h"
#include "app/InOrder.h"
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
    struct Summary
    {
        QString path; // empty when the line names no readable form
        QByteArray text;
        QString leftOutAs; // how the list of left-out lines names a line without a form
    };
    // The summaries need the records only: photos are not even looked for.
    ForEachInOrder<FormSheet>(
        lines.size(),
        [&](FormSheet &sheet, qsizetype i) -> Summary {
            const SelectionLine chosen = ParseSelectionLine(lines[i]);
            const QString path = SelectedFormPath(folder, chosen);
            if (path.isEmpty() || LoadFormRecord(path, sheet))
                return {{}, {}, chosen.name.isEmpty() ? lines[i] : chosen.name};
            return {path,
                    Gbk::Encode(BuildBasicSummary(sheet, cutoff, u"\r\n"_s, today) + u"\r\n"_s + separator +
                                u"\r\n"_s),
                    {}};
        },
        [&](const Summary &summary) {
            if (summary.path.isEmpty()) {
                if (leftOut)
                    leftOut->append(summary.leftOutAs);
            } else {
                report += summary.text;
                lastForm = summary.path;
            }
            if (next && !next()) {
                report.clear();
                return false;
            }
            return true;
        });
    return {report, lastForm};
}

} // namespace velmora
