#pragma once

#include "app/Failure.h"

#include <QString>
#include <xlsxwriter.h>

#include <functional>

namespace velmora {

// A libxlsxwriter workbook drafted in a temporary file beside its path (the library writes only to a
// file name), which finish() puts in place: the old file is replaced only by a whole workbook.
class WorkbookDraft
{
public:
    // How the library keeps the cells: all of them until the workbook is closed, which lets them be
    // written in any order, or one row at a time, written in order, for lists of any length.
    enum Cells { AnyOrder, RowByRow };
    explicit WorkbookDraft(QString path, Cells cells = AnyOrder);
    ~WorkbookDraft();
    WorkbookDraft(const WorkbookDraft &) = delete;
    WorkbookDraft &operator=(const WorkbookDraft &) = delete;

    // The workbook to fill; null when it could not be started (finish() then says why).
    lxw_workbook *workbook() const { return m_workbook; }
    // Closes the workbook and, when `written` and the closing succeeded, puts it at the path.
    // The empty text, or why the workbook was not written (the old file then stays as it was).
    QString finish(lxw_error written);

private:
    QString m_path;
    QString m_draft;
    lxw_workbook *m_workbook = nullptr;
};

// Writes a workbook of one worksheet, named `sheetName` (null: the library's default name), at `path`
// through a draft: `fill` writes the worksheet and answers the first write that failed. False, with
// why in `failure`, when the workbook was not written (the old file then stays as it was).
bool WriteOneSheetWorkbook(const QString &path, const char *sheetName, WorkbookDraft::Cells cells,
                           const std::function<lxw_error(lxw_workbook *, lxw_worksheet *)> &fill,
                           Failure &failure);

} // namespace velmora
