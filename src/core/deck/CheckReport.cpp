#include "deck/CheckReport.h"

#include "app/FormFolder.h"
#include "deck/BasicSummary.h"
#include "formfile/FormDocument.h"
#include "rules/GbkText.h"

using namespace Qt::StringLiterals;

QByteArray BuildContentCheckReport(FormDocument &form, const QString &folder, const QStringList &lines,
                                   QDate cutoff, QDate today, QStringList *leftOut)
{
    const QString separator(49, u'-');
    QString report;
    for (const QString &line : lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        if (form.LoadFormFile(WithTrailingSeparator(folder) + chosen.name + u".lrm"_s)) {
            if (leftOut)
                leftOut->append(chosen.name);
            continue;
        }
        report += BuildBasicSummary(form.sheet(), cutoff, u"\r\n"_s, today) + u"\r\n"_s + separator + u"\r\n"_s;
    }
    return Gbk::Encode(report);
}
