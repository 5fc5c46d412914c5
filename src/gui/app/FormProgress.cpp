#include "app/FormProgress.h"

#include <QProgressDialog>

namespace velmora {

using namespace Qt::StringLiterals;

FormProgress::FormProgress(QWidget *parent, const QString &text, qsizetype count)
    : m_dialog(std::make_unique<QProgressDialog>(text, u"取消"_s, 0, int(count), parent))
{
    m_dialog->setWindowTitle(u"请稍候"_s);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(400);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

FormProgress::~FormProgress() = default;

bool FormProgress::step()
{
    if (!m_dialog)
        return !m_cancelled;
    // A modal progress window lets events through while it counts, so the cancel button answers.
    m_dialog->setValue(++m_done);
    m_cancelled = m_dialog->wasCanceled();
    // The window goes with the last form: left alone, it would still come up once its delay is over,
    // over whatever shows the result.
    if (m_done >= m_dialog->maximum())
        m_dialog.reset();
    return !m_cancelled;
}

bool FormProgress::cancelled() const
{
    return m_cancelled;
}

} // namespace velmora
