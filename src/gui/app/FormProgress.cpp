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
    // A modal progress window lets events through while it counts, so the cancel button answers.
    m_dialog->setValue(++m_done);
    return !m_dialog->wasCanceled();
}

bool FormProgress::cancelled() const
{
    return m_dialog->wasCanceled();
}

} // namespace velmora
