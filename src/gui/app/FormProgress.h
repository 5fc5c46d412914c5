#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace velmora {

// The progress of a command that works through many forms: a window with a bar and a cancel button,
// shown once the work has taken a moment (a few forms never show it) and gone when the last form is
// done.
class FormProgress
{
public:
    FormProgress(QWidget *parent, const QString &text, qsizetype count);
    ~FormProgress();

    // Counts one form done and lets the window answer; false once the user has cancelled.
    bool step();
    bool cancelled() const;

private:
    std::unique_ptr<QProgressDialog> m_dialog; // none once the last form is done
    int m_done = 0;
    bool m_cancelled = false;
};

} // namespace velmora
