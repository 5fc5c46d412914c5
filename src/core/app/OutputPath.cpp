/*
 * Decides whether a command may write to its output path. It refuses any name, or link target,
 * ending in a form or photo extension. It also refuses an output that resolves to the same file as
 * one of the inputs, and gives the reason as text.
 */
#include "app/OutputPath.h"

#include "app/InOrder.h"
#include "app/NativeNames.h"

#include <QFile>

#include <filesystem>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

bool IsFormOrPhotoName(const QString &path)
{
    // The comparison ignores case, so ".LRM" and ".Pic" are caught as well.
    return path.endsWith(u".lrm"_s, Qt::CaseInsensitive) || path.endsWith(u".pic"_s, Qt::CaseInsensitive);
}

bool SameFile(const QString &a, const QString &b)
{
    // The error_code overload does not throw: a missing file or a failed lookup counts as a
    // different file.
    std::error_code error;
    return std::filesystem::equivalent(NativePath(a).toStdString(), NativePath(b).toStdString(), error) &&
           !error;
}

} // namespace

QString RefusedOutput(const QString &output, const std::function<QStringList()> &inputs)
{
    // canonicalFilePath follows links and is empty when nothing exists at the path, so a link to a
    // .lrm file is caught too.
    const QString target = NativeFileInfo(output).canonicalFilePath();
    if (IsFormOrPhotoName(output) || IsFormOrPhotoName(target))
        return u"the output names a form or photo file (.lrm, .pic), which only a form is written to: "_s +
               output;
    if (target.isEmpty())
        return {}; // nothing there yet, so no input either
    // A batch reads thousands of files: they are compared on all cores.
    const QStringList read = inputs();
    // The consumer answers false at the first match, and isInput holds the result of the last
    // comparison it took.
    bool isInput = false;
    ForEachInOrder(
        read.size(), [&](NoState &, qsizetype i) { return SameFile(output, read[i]); },
        [&](bool same) {
            isInput = same;
            return !same;
        });
    return isInput ? u"the output is one of the files read: "_s + output : QString();
}

} // namespace velmora
