#include "ooxml/WorkbookDraft.h"

#include "app/NativeNames.h"
#include "app/SafeFile.h"
#include "app/TemporaryFiles.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cstdio>
#include <mutex>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// libxlsxwriter's own complaints ("[ERROR][packager.c:1541] …"): the failure it answers is named in
// the program's words, so they are shown only when asked for
// (QT_LOGGING_RULES="velmora.xlsxwriter.warning=true").
Q_LOGGING_CATEGORY(XlsxWriterLog, "velmora.xlsxwriter", QtCriticalMsg)

// The library prints its errors straight to the standard error stream. While a workbook is closed,
// that stream goes into a pipe, and what came through goes to the log. The pipe does not block: a
// line beyond its room is dropped rather than holding the write.
class LibraryErrorsToLog
{
public:
    LibraryErrorsToLog()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved < 0 || ::dup2(m_pipe[1], STDERR_FILENO) < 0) {
            restore();
            return;
        }
#endif
    }
    ~LibraryErrorsToLog()
    {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        restore();
#endif
    }
    LibraryErrorsToLog(const LibraryErrorsToLog &) = delete;
    LibraryErrorsToLog &operator=(const LibraryErrorsToLog &) = delete;

private:
#ifdef Q_OS_UNIX
    void restore()
    {
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
        if (m_pipe[1] >= 0)
            ::close(m_pipe[1]);
        if (m_pipe[0] < 0)
            return;
        QByteArray said;
        char chunk[4096];
        for (ssize_t got; (got = ::read(m_pipe[0], chunk, sizeof chunk)) > 0;)
            said.append(chunk, got);
        ::close(m_pipe[0]);
        for (const QByteArray &line : said.split('\n')) {
            if (!line.trimmed().isEmpty())
                qCWarning(XlsxWriterLog, "%s", line.constData());
        }
    }

    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    // One stream for the whole process: two workbooks closed at once take turns.
    std::lock_guard<std::mutex> m_turn{TurnMutex()};
    static std::mutex &TurnMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
#endif
};

lxw_error CloseWorkbook(lxw_workbook *workbook)
{
    const LibraryErrorsToLog toLog;
    return workbook_close(workbook);
}

} // namespace

WorkbookDraft::WorkbookDraft(QString path, Cells cells)
    : m_path(std::move(path)), m_draft(TemporaryPathFor(m_path, QRandomGenerator::global()->generate()))
{
    // Drafts that runs killed half way left beside the file are removed first.
    RemoveLeftoversOf(m_path);
    lxw_workbook_options options{};
    options.constant_memory = cells == RowByRow ? LXW_TRUE : LXW_FALSE;
    m_workbook = workbook_new_opt(NativePath(m_draft).constData(), &options);
}

WorkbookDraft::~WorkbookDraft()
{
    // Closing also frees the workbook.
    if (m_workbook)
        CloseWorkbook(m_workbook);
    RemoveFile(m_draft, Failure::WriteFile);
}

QString WorkbookDraft::finish(lxw_error written)
{
    if (!m_workbook)
        return u"Cannot start the workbook"_s;
    const lxw_error closed = CloseWorkbook(m_workbook);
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
