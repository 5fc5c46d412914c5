#include "app/DocumentOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace velmora {

DocumentOpener::DocumentOpener(QString launcher, QObject *parent)
    : QObject(parent), m_launcher(std::move(launcher))
{
}

void DocumentOpener::open(const QString &path)
{
    const QString launcher = QStandardPaths::findExecutable(m_launcher);
    if (launcher.isEmpty()) {
        // Qt knows a few launchers of desktops without xdg-utils.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            Q_EMIT notOpened(path);
        return;
    }
    // Without a parent: where xdg-open waits for the application it started, closing the editor must
    // not take the user's document away with it.
    auto *process = new QProcess;
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::finished, this,
            [this, process, path](int exitCode, QProcess::ExitStatus status) {
                if (status != QProcess::NormalExit || exitCode != 0)
                    Q_EMIT notOpened(path);
                process->deleteLater();
            });
    connect(process, &QProcess::errorOccurred, this, [this, process, path](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            Q_EMIT notOpened(path);
            process->deleteLater();
        }
    });
    process->start(launcher, {path});
}

} // namespace velmora
