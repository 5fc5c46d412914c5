#pragma once

#include <QObject>
#include <QString>

namespace velmora {

// Opens finished documents in the desktop's application for them, through xdg-open, and tells when
// none took a document: no xdg-open, or it found no application (no office suite). The opening runs on
// while the editor goes on; the answer comes by signal.
class DocumentOpener final : public QObject
{
    Q_OBJECT

public:
    // `launcher` is the program given the document's path, looked up on the PATH.
    explicit DocumentOpener(QString launcher = QStringLiteral("xdg-open"), QObject *parent = nullptr);

    void open(const QString &path);

Q_SIGNALS:
    void notOpened(const QString &path);

private:
    QString m_launcher;
};

} // namespace velmora
