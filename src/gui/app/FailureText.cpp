/*
 * Turns a Failure (its task, its code and the path) into the one Chinese message the editor shows,
 * and describes a person's material that the deck could not use. FailureText first checks a few
 * task and code pairs that get fixed wordings. Any other failure is built from three parts: a
 * heading chosen by the task, the path, and a cause clause chosen by the code.
 * UnreadableMaterialText builds its own sentence from the person, the file name and the failure
 * code.
 */
#include "app/FailureText.h"

#include "deck/CommitteeDeck.h"
#include "material/InvestigationMaterial.h"

#include <QDir>
#include <QFileInfo>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The absolute folder that holds the path, with native separators, for the two folder causes. A
// relative "forms/a.lrm" names the working directory's "forms" folder.
QString FolderOf(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(QFileInfo(path).absolutePath()).absoluteFilePath());
}

// The cause as a clause without its closing full stop.
QString CauseText(const Failure &failure)
{
    // Failure::None falls through to the empty string, so a failure without a cause adds only the
    // closing full stop.
    switch (failure.code) {
    case Failure::Missing:
        return u"文件不存在"_s;
    case Failure::NoPermission:
        return u"没有读取该文件的权限"_s;
    case Failure::Unreadable:
        return u"读取该文件时出错"_s;
    case Failure::NotAForm:
        return u"不是任免表文件"_s;
    case Failure::NotAFile:
        return u"该名称已被一个文件夹或设备占用"_s;
    case Failure::TooLarge:
        return u"该文件过大"_s;
    case Failure::NotGbkText:
        return u"文件不是GBK编码，保存后其中无法识别的文字将被改变"_s;
    case Failure::TextAfterRecord:
        return u"记录之后还有其他内容，保存后这些内容将丢失"_s;
    case Failure::UnclosedRecord:
        return u"记录的最后一项没有结束的引号，保存后其中的文字将丢失"_s;
    case Failure::NotAMaterial:
        return u"该文件不是可读取的Word文档、网页或文本文件，或已损坏、加密"_s;
    case Failure::NoFolder:
        return u"文件夹“%1”不存在"_s.arg(FolderOf(failure.path));
    case Failure::FolderNotWritable:
        return u"没有在文件夹“%1”中写文件的权限"_s.arg(FolderOf(failure.path));
    case Failure::ReadOnly:
        return u"该文件是只读的"_s;
    case Failure::DiskFull:
        return u"磁盘空间已满"_s;
    case Failure::WriteFailed:
        return u"文件可能正被其他程序使用，或磁盘出错"_s;
    case Failure::NoReadableForm:
        return u"所列人员的任免表文件都无法读取，没有写入任何内容"_s;
    case Failure::Stopped:
        return u"操作已取消，没有写入任何内容"_s;
    case Failure::ChangedMeanwhile:
        return u"该文件在读取之后已被其他程序修改，未作改动"_s;
    case Failure::None:
        break;
    }
    return {};
}

// KeepForm has no heading because FailureText handles it before this is reached. It yields the
// empty string only if called directly.
QString Heading(const Failure &failure)
{
    switch (failure.task) {
    case Failure::ReadForm:
        return u"无法读取文件"_s;
    case Failure::KeepForm:
        break;
    case Failure::WriteForm:
        return u"任免表文件无法保存"_s;
    case Failure::ReadMaterial:
        return u"无法读取%1同志的考察材料"_s.arg(MaterialPersonOf(failure.path));
    case Failure::WriteWordDocument:
        return u"无法创建Word文档"_s;
    case Failure::WriteDeck:
        return u"无法创建演示文稿"_s;
    case Failure::WriteFile:
        return u"无法写入文件"_s;
    }
    return {};
}

} // namespace

QString FailureText(const Failure &failure)
{
    // These pairs must be tested before the general case, or reading a form would get the generic
    // heading and cause.
    if (failure.task == Failure::ReadForm && failure.code == Failure::Missing)
        return u"找不到任免表文件：\n"_s + failure.path;
    if (failure.task == Failure::ReadForm && failure.code == Failure::NotAForm)
        return u"不是任免表文件：\n"_s + failure.path;
    // A form file that cannot be read is told in the words the editor always had for it.
    if (failure.task == Failure::ReadForm && failure.code == Failure::Unreadable)
        return u"系统发现载入的文件中存在错误！！！     \n"_s + failure.path;
    // What a save would lose is the message itself.
    if (failure.task == Failure::KeepForm)
        return CauseText(failure) + u"：\n"_s + failure.path;
    // For example, WriteForm with DiskFull gives "任免表文件无法保存：", then a newline, the path, a newline
    // and "磁盘空间已满。".
    return Heading(failure) + u"：\n"_s + failure.path + u'\n' + CauseText(failure) + u'。';
}

QString UnreadableMaterialText(const UnreadableMaterial &material)
{
    // Only the file's name is shown here, never its folder.
    const QString file = QFileInfo(material.failure.path).fileName();
    // This check comes first, so a material read in part is told as too long whatever its failure
    // code. The slide limit is taken from the deck code so that the two agree.
    if (material.partly)
        return u"%1同志的考察材料“%2”过长，幻灯片只含其中能放下的部分（考察情况至多%3张，考察人一张）。"_s
            .arg(material.person, file)
            .arg(MaxInvestigationSlides);
    if (material.failure.code == Failure::TooLarge)
        return u"%1同志的考察材料“%2”过大，无法读取，其幻灯片未含考察材料。"_s.arg(material.person, file);
    // A missing file leads with "找不到". Every other code falls back to "无法读取".
    return u"%1%2同志的考察材料“%3”，其幻灯片未含考察材料。"_s.arg(
        material.failure.code == Failure::Missing ? u"找不到"_s : u"无法读取"_s, material.person, file);
}

} // namespace velmora
