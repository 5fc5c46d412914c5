#include "material/MaterialFile.h"

#include "app/NativeNames.h"
#include "material/DocText.h"
#include "material/DocxText.h"
#include "material/HtmlText.h"
#include "text/GbkText.h"
#include "text/TextRules.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Far beyond a real material (a 300-page .doc is a few MB), small enough to read whole.
constexpr qint64 MaxMaterialSize = 64 * 1024 * 1024;
// An HTML or text material is all words; its bound is tighter.
constexpr qsizetype MaxTextMaterialSize = 16 * 1024 * 1024;
// No file system names a file in more bytes, and no encoding takes fewer than one for a character.
constexpr qsizetype MaxFileNameLength = 255;

bool StartsWith(const QByteArray &bytes, QByteArrayView head)
{
    return bytes.startsWith(head);
}

// Control characters other than tab, line and page breaks do not occur in text.
bool LooksLikeText(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const uchar b = uchar(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != '\v' && b != 0x1A)
            return false;
    }
    return true;
}

// The text of bytes without a known encoding: a byte-order mark wins, then UTF-8 when the bytes are
// valid UTF-8, then GBK.
QString DecodeText(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(bytes);
        marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return decoder(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar::ByteOrderMark) ? text.sliced(1) : text;
    return Gbk::Decode(bytes);
}

bool IsUtf16(const QByteArray &bytes)
{
    return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF");
}

bool LooksLikeHtml(const QString &text)
{
    const QString head = text.first(qMin<qsizetype>(text.size(), 4096)).trimmed().toLower();
    return head.startsWith(u"<!doctype html"_s) || head.startsWith(u"<html"_s) || head.contains(u"<body"_s) ||
           (head.startsWith(u'<') && (head.contains(u"<p>"_s) || head.contains(u"<p "_s)));
}

// One paragraph per line, as the lines of a text file stand for paragraphs.
DocTextResult TextParagraphs(const QString &text)
{
    DocTextResult result;
    const QStringList lines = QString(text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n');
    if (lines.size() > MaxParagraphs) {
        result.error = u"the text has too many lines"_s;
        return result;
    }
    for (const QString &line : lines)
        result.paragraphs.append(line + u'\r');
    return result;
}

DocTextResult HtmlParagraphs(const QByteArray &bytes)
{
    const QStringConverter::Encoding declared =
        QStringConverter::encodingForHtml(bytes).value_or(QStringConverter::Utf8);
    QString html = QStringDecoder(declared)(bytes);
    // A page saved in GBK without saying so reads as GBK.
    if (declared == QStringConverter::Utf8 && html.contains(QChar::ReplacementCharacter))
        html = Gbk::Decode(bytes);
    return ReadHtmlParagraphs(html);
}

} // namespace

QString MaterialPath(const QString &storageFolder, const QString &name)
{
    const QString trimmed = TrimText(name);
    // The .docx of the same name is one character longer.
    if (trimmed.contains(u'/') || trimmed.contains(u'\\') || trimmed.contains(u".."_s) ||
        MaterialFileName(trimmed).size() + 1 > MaxFileNameLength)
        return {};
    return storageFolder + MaterialFileName(trimmed);
}

DocTextResult ReadMaterialParagraphs(const QString &path, const QByteArray &bytes)
{
    DocTextResult result;
    if (bytes.isEmpty()) {
        result.error = u"the file is empty"_s;
        return result;
    }
    if (StartsWith(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return ReadDocParagraphs(path);
    if (StartsWith(bytes, "PK\x03\x04"))
        return ReadDocxParagraphs(bytes);
    if (bytes.size() > MaxTextMaterialSize) {
        result.error = u"a text or HTML material is larger than %1 MB"_s.arg(MaxTextMaterialSize >> 20);
        result.tooLarge = true;
        return result;
    }
    if (!IsUtf16(bytes) && !LooksLikeText(bytes)) {
        result.error = u"the file is neither a Word document nor an HTML page nor text"_s;
        return result;
    }
    const QString text = DecodeText(bytes);
    if (LooksLikeHtml(text))
        return HtmlParagraphs(bytes);
    return TextParagraphs(text);
}

InvestigationMaterial ReadInvestigationMaterial(const QString &path, Failure &failure)
{
    failure = {};
    // Under its own bytes: a folder unpacked from a Windows archive keeps its GBK name.
    QString file = path;
    if (!NativeFileInfo(path).exists() && NativeFileInfo(path + u'x').exists())
        file = path + u'x';
    const auto fail = [&](Failure::Cause cause, const QString &detail = {}) {
        failure = {Failure::ReadMaterial, cause, file, detail};
        return InvestigationMaterial();
    };
    const NativeFileInfo info(file);
    if (!info.exists())
        return {};
    // A pipe or a device under a material's name would block or never end.
    if (!info.isFile())
        return fail(Failure::NotAFile);
    if (info.size() > MaxMaterialSize)
        return fail(Failure::TooLarge);
    QFile source;
    if (const Failure opened = OpenToRead(source, file, Failure::ReadMaterial)) {
        failure = opened;
        return {};
    }
    const QByteArray bytes = source.read(MaxMaterialSize + 1);
    if (source.error() != QFileDevice::NoError)
        return fail(Failure::Unreadable, source.errorString());
    if (bytes.size() > MaxMaterialSize)
        return fail(Failure::TooLarge);
    const DocTextResult read = ReadMaterialParagraphs(file, bytes);
    if (!read)
        return fail(read.tooLarge ? Failure::TooLarge : Failure::NotAMaterial, read.error);
    return ParseInvestigationMaterial(read.paragraphs);
}

} // namespace velmora
