#include "ooxml/WorkbookDraft.h"

#include "app/TemporaryFiles.h"
#include "ooxml/ZipPackage.h"

#include <QFile>

using namespace Qt::StringLiterals;

WorkbookDraft::WorkbookDraft(QString path) : m_path(std::move(path)), m_scratch(DraftFolderTemplate())
{
    // Drafts of earlier runs that were killed half way are removed first.
    RemoveLeftoverDrafts();
    if (!m_scratch.isValid())
        return;
    m_draft = m_scratch.filePath(u"workbook.xlsx"_s);
    m_workbook = workbook_new(QFile::encodeName(m_draft).constData());
}

WorkbookDraft::~WorkbookDraft()
{
    // Closing also frees the workbook.
    if (m_workbook)
        workbook_close(m_workbook);
}

QString WorkbookDraft::finish(lxw_error written)
{
    if (!m_workbook)
        return m_scratch.isValid() ? u"Cannot start the workbook"_s
                                   : u"Cannot make a temporary folder: %1"_s.arg(m_scratch.errorString());
    const lxw_error closed = workbook_close(m_workbook);
    m_workbook = nullptr;
    // A half-written workbook would pass for a whole one: it never reaches the target.
    if (written != LXW_NO_ERROR)
        return u"Cannot write a cell: %1"_s.arg(QString::fromUtf8(lxw_strerror(written)));
    if (closed != LXW_NO_ERROR)
        return u"Cannot write the workbook: %1"_s.arg(QString::fromUtf8(lxw_strerror(closed)));
    QList<PackagePart> parts;
    QString reason = ReadPackage(m_draft, parts);
    if (reason.isEmpty())
        reason = WritePackage(m_path, parts);
    return reason.isEmpty() ? QString() : u"Cannot write the workbook: %1"_s.arg(reason);
}
