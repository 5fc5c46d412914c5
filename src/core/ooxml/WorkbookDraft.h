#pragma once

#include <QString>
#include <QTemporaryDir>
#include <xlsxwriter.h>

// A libxlsxwriter workbook drafted in a private folder, since the library writes only to a file
// name. finish() puts it at its path through the package layer: file entries only, and the old file
// replaced only by a whole workbook.
class WorkbookDraft
{
public:
    explicit WorkbookDraft(QString path);
    ~WorkbookDraft();
    WorkbookDraft(const WorkbookDraft &) = delete;
    WorkbookDraft &operator=(const WorkbookDraft &) = delete;

    // The workbook to fill; null when it could not be started (finish() then says why).
    lxw_workbook *workbook() const { return m_workbook; }
    // Closes the workbook and, when `written` and the closing succeeded, writes it to the path.
    // The empty text, or why the workbook was not written (the old file then stays as it was).
    QString finish(lxw_error written);

private:
    QString m_path;
    QTemporaryDir m_scratch;
    QString m_draft;
    lxw_workbook *m_workbook = nullptr;
};
