#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace velmora {

// What the harnesses share: one application object for Qt's text and image code, and a scratch
// file for readers that take a path.

inline void StartQt()
{
    static int argc = 1;
    static char name[] = "velmora-fuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static const std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

// Writes the input to one file of this process and returns its path.
inline QString ScratchFile(const uint8_t *data, size_t size, const QString &suffix)
{
    static const QString path = QDir::tempPath() +
                                QStringLiteral("/velmora-fuzz-%1").arg(QCoreApplication::applicationPid()) +
                                suffix;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

inline QByteArray Bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace velmora
