#pragma once

#include "app/Failure.h"
#include "listing/ListTable.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace velmora {

class FormSheet;

// The roster's headings: 序号, 姓名 … 拟免职务, 文件.
QStringList RosterHeadings();
// The roster row of the form on the sheet: `number` is its serial number, `file` its path (the row
// names the base name); the age is in whole years as of `cutoff`.
QStringList RosterRow(const FormSheet &sheet, int number, const QString &file, QDate cutoff, QDate today);
// The roster's title (with the cutoff date), headings and number columns, without rows.
ListTable RosterHead(QDate cutoff);
// Gives `take` the roster row of each form file, in the order given, numbered from 1; files that
// cannot be read are left out, each with why in `unread`. `next`, when given, is called after each
// file and stops the roster by answering false.
void ForEachRosterRow(const QStringList &files, QDate cutoff, QDate today, QList<Failure> *unread,
                      const std::function<void(const QStringList &row)> &take,
                      const std::function<bool()> &next = {});
// The roster of the form files, as ForEachRosterRow gives it; the files left out are added to `leftOut`.
ListTable BuildRoster(const QStringList &files, QDate cutoff, QDate today, QStringList *leftOut,
                      const std::function<bool()> &next = {});

} // namespace velmora
