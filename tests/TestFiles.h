#pragma once

#include "app/Clock.h"
#include "formfile/FormDocument.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <memory>

// Small file helpers the test suites share.

inline QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The entry names of a zip package as unzip lists them; folder entries end in "/".
inline QStringList ZipEntryNames(const QString &path)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), path});
    unzip.waitForFinished(30000);
    return QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// A bundled sample form, loaded into a fresh form set up on `clock`; null when it cannot be read.
inline std::unique_ptr<FormDocument> LoadSample(const QString &name, const Clock &clock)
{
    auto form = std::make_unique<FormDocument>();
    form->sheet().SetUpSheet(clock);
    if (form->LoadFormFile(QStringLiteral(VELMORA_SAMPLES_DIR "/") + name + QStringLiteral(".lrm")))
        return {};
    return form;
}
