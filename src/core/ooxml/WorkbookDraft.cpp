#include "ooxml/WorkbookDraft.h"

#include "app/SafeFile.h"
#include "app/TemporaryFiles.h"

#include <QFile>
#include <QRandomGenerator>

namespace velmora {

using namespace Qt::StringLiterals;

WorkbookDraft::WorkbookDraft(QString path, Cells cells)
    : m_path(std::move(path)), m_draft(TemporaryPathFor(m_path, QRandomGenerator::global()->generate()))
{
    // Drafts that runs killed half way left beside the file are removed first.
    RemoveLeftoversOf(m_path);
    lxw_workbook_options options{};
    options.constant_memory = cells == RowByRow ? LXW_TRUE : LXW_FALSE;
    m_workbook = workbook_new_opt(QFile::encodeName(m_draft).constData(), &options);
}

WorkbookDraft::~WorkbookDraft()
{
    // Closing also frees the workbook.
    if (m_workbook)
        workbook_close(m_workbook);
    QFile::remove(m_draft);
}

QString WorkbookDraft::finish(lxw_error written)
{
    if (!m_workbook)
        return u"Cannot start the workbook"_s;
    const lxw_error closed = workbook_close(m_workbook);
    m_workbook = nullptr;
    // A half-written workbook would pass for a whole one: it never reaches the target.
    if (written != LXW_NO_ERROR)
        return u"Cannot write a cell: %1"_s.arg(QString::fromUtf8(lxw_strerror(written)));
    if (closed != LXW_NO_ERROR)
        return u"Cannot write the workbook: %1"_s.arg(QString::fromUtf8(lxw_strerror(closed)));
    if (const Failure failure = MoveIntoPlace(m_draft, m_path))
        return u"Cannot write the workbook: %1"_s.arg(failure.detail);
    return {};
}

bool WriteOneSheetWorkbook(const QString &path, const char *sheetName, WorkbookDraft::Cells cells,
                           const std::function<lxw_error(lxw_workbook *, lxw_worksheet *)> &fill,
                           Failure &failure)
{
    WorkbookDraft draft(path, cells);
    lxw_workbook *workbook = draft.workbook();
    lxw_worksheet *sheet = workbook ? workbook_add_worksheet(workbook, sheetName) : nullptr;
    QString reason;
    if (!workbook)
        reason = draft.finish(LXW_NO_ERROR);
    else if (!sheet)
        reason = u"Cannot add the worksheet"_s;
    else
        reason = draft.finish(fill(workbook, sheet));
    failure = reason.isEmpty() ? Failure() : WriteFailure(Failure::WriteFile, path, reason);
    return !failure;
}

} // namespace velmora
