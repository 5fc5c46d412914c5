#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// The file name of the content check report on the desktop.
inline constexpr char16_t CheckReportFileName[] = u"PPT基本内容检对.txt";

struct ContentCheckReport
{
    // Every summary followed by a line of 49 hyphens, in GBK with CR LF; empty when no line names a
    // readable form, and nothing should be written then.
    QByteArray text;
    // The last form read, which the editor shows afterwards as it would have loaded each in turn.
    QString lastForm;
};

// Reads the record of each selection line's form in `folder` in turn and builds the report. Lines
// whose form cannot be read or that name no form are left out and listed in `leftOut`.
ContentCheckReport BuildContentCheckReport(const QString &folder, const QStringList &lines, QDate cutoff,
                                           QDate today, QStringList *leftOut,
                                           const std::function<bool()> &next = {});

} // namespace velmora
