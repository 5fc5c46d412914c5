#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class FormDocument;

// The file name of the content check report on the desktop.
inline constexpr char16_t CheckReportFileName[] = u"PPT基本内容检对.txt";

// Loads the form of each selection line from `folder` into `form` in turn and returns the report:
// every summary followed by a line of 49 hyphens, in GBK with CR LF. Lines whose form cannot be read
// or that name no form are left out and listed in `leftOut`; when no line names a readable form the
// report is empty, and nothing should be written.
QByteArray BuildContentCheckReport(FormDocument &form, const QString &folder, const QStringList &lines,
                                   QDate cutoff, QDate today, QStringList *leftOut,
                                   const std::function<bool()> &next = {});
