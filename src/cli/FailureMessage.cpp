/*
 * Turns a Failure into one translated line for velmora-cli. FailureMessage first tries short
 * wordings for a form file that cannot be opened as a form at all and for a form that changed
 * while aligning. Otherwise it joins a heading from Heading, which names the task and the path, to
 * a cause from CauseText in parentheses. Every text is looked up in the CliTool context, so the
 * translator that RunCommandLine installs applies to all of them.
 */
#include "FailureMessage.h"

#include "material/InvestigationMaterial.h"

#include <QCoreApplication>
#include <QLocale>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// One phrase per cause; None leaves the switch and gives an empty string.
QString CauseText(Failure::Cause cause)
{
    switch (cause) {
    case Failure::Missing:
        return QCoreApplication::translate("CliTool", "the file does not exist");
    case Failure::NoPermission:
        return QCoreApplication::translate("CliTool", "no permission to read the file");
    case Failure::Unreadable:
        return QCoreApplication::translate("CliTool", "the file cannot be read");
    case Failure::NotAForm:
        return QCoreApplication::translate("CliTool", "not a form file");
    case Failure::NotAFile:
        return QCoreApplication::translate("CliTool", "not a regular file");
    case Failure::TooLarge:
        return QCoreApplication::translate("CliTool", "far too large");
    case Failure::NotGbkText:
        return QCoreApplication::translate("CliTool", "the file is not GBK text");
    case Failure::TextAfterRecord:
        return QCoreApplication::translate("CliTool", "there is more text after the record");
    case Failure::UnclosedRecord:
        return QCoreApplication::translate("CliTool", "the record's last field has no closing quote");
    case Failure::NotAMaterial:
        return QCoreApplication::translate(
            "CliTool", "neither a Word document nor an HTML page nor text, or damaged or encrypted");
    case Failure::NoFolder:
        return QCoreApplication::translate("CliTool", "the folder does not exist");
    case Failure::FolderNotWritable:
        return QCoreApplication::translate("CliTool", "no permission to write in the folder");
    case Failure::ReadOnly:
        return QCoreApplication::translate("CliTool", "the file is read-only");
    case Failure::DiskFull:
        return QCoreApplication::translate("CliTool", "the disk is full");
    case Failure::WriteFailed:
        return QCoreApplication::translate("CliTool",
                                           "the file may be open in another program, or the disk failed");
    case Failure::NoReadableForm:
        return QCoreApplication::translate("CliTool", "no line names a readable form; nothing written");
    case Failure::Stopped:
        return QCoreApplication::translate("CliTool", "stopped; nothing written");
    case Failure::ChangedMeanwhile:
        return QCoreApplication::translate("CliTool", "changed on disk after it was read; left as it is");
    case Failure::None:
        break;
    }
    return {};
}

// The three write tasks share one wording; a value not listed gives an empty string.
QString Heading(const Failure &failure)
{
    switch (failure.task) {
    case Failure::ReadForm:
        return QCoreApplication::translate("CliTool", "cannot read form file: %1").arg(failure.path);
    case Failure::KeepForm:
        return QCoreApplication::translate("CliTool", "left unchanged: %1").arg(failure.path);
    case Failure::WriteForm:
    case Failure::WriteWordDocument:
    case Failure::WriteFile:
        return QCoreApplication::translate("CliTool", "cannot write: %1").arg(failure.path);
    case Failure::ReadMaterial:
        // Both values are filled in by one arg call, so a % sequence in the person's name or the
        // path is not taken for a placeholder.
        return QCoreApplication::translate("CliTool", "cannot read the investigation material of %1: %2")
            .arg(MaterialPersonOf(failure.path), failure.path);
    case Failure::WriteDeck:
        return QCoreApplication::translate("CliTool", "cannot make the deck: %1").arg(failure.path);
    }
    return {};
}

} // namespace

// Any Chinese locale counts, whatever its territory or script.
bool SpeaksChinese()
{
    return QLocale::system().language() == QLocale::Chinese;
}

QString FailureMessage(const Failure &failure)
{
    // What is no form file at all, the commonest slip of the command line, is said shortly.
    if (failure.task == Failure::ReadForm) {
        // Four ReadForm causes replace the heading and cause with one short line and drop the
        // detail: Missing with path a.lrm gives "no such form file: a.lrm". The other causes fall
        // through to the general form.
        switch (failure.code) {
        case Failure::Missing:
            return QCoreApplication::translate("CliTool", "no such form file: %1").arg(failure.path);
        case Failure::NotAFile:
            return QCoreApplication::translate("CliTool", "not a regular file: %1").arg(failure.path);
        case Failure::TooLarge:
            return QCoreApplication::translate("CliTool", "far too large for a form file: %1")
                .arg(failure.path);
        case Failure::NotAForm:
            return QCoreApplication::translate("CliTool", "not a form file: %1").arg(failure.path);
        default:
            break;
        }
    }
    // This case gets its own sentence, because "left unchanged: path (changed on disk after it was
    // read; left as it is)" would say the same thing twice.
    if (failure.task == Failure::KeepForm && failure.code == Failure::ChangedMeanwhile)
        return QCoreApplication::translate("CliTool", "changed while aligning; left as it is: %1")
            .arg(failure.path);
    QString cause = CauseText(failure.code);
    // With cause "the disk is full" and detail "No space left on device", an English message reads
    // "cannot write: b.pdf (the disk is full: No space left on device)"; a Chinese one stops after
    // the cause.
    if (!failure.detail.isEmpty() && !SpeaksChinese())
        cause += u": "_s + failure.detail;
    return QCoreApplication::translate("CliTool", "%1 (%2)", "a failure and its cause")
        .arg(Heading(failure), cause);
}

} // namespace velmora
