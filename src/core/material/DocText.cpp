#include "material/DocText.h"

#include "app/NativeNames.h"

#include <QFile>
#include <QLoggingCategory>
#include <QtEndian>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace velmora {

namespace {

using namespace Qt::StringLiterals;

// Far beyond any real investigation material (a 300-page document has some 300,000 characters),
// yet small enough that forged counts cannot exhaust memory.
constexpr quint32 MaxTextLength = 16u << 20;

// Word 6 and 95 wrote versions below 0x0069 and a header of another layout; from 0x00C0 on, the
// layout read here holds.
constexpr quint16 Word97Fib = 0x00C0;

const QString Damaged = u"the document is damaged"_s;
const QString NotWord = u"the file is not a Word 97-2003 document"_s;

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GsfRef = std::unique_ptr<T, GObjectUnref>;

struct GErrorFree
{
    void operator()(GError *error) const { g_error_free(error); }
};
using GErrorRef = std::unique_ptr<GError, GErrorFree>;

// libgsf's complaints about a damaged compound file: the reader names an unreadable material itself,
// so they are shown only when asked for (QT_LOGGING_RULES="velmora.libgsf.warning=true").
Q_LOGGING_CATEGORY(LibgsfLog, "velmora.libgsf", QtCriticalMsg)

void ForwardLibraryMessage(const gchar *domain, GLogLevelFlags, const gchar *message, gpointer)
{
    qCWarning(LibgsfLog, "%s: %s", domain ? domain : "libgsf", message);
}

void InitGsf()
{
    // A function-local static makes the one-time set-up safe when two threads read at once. Without
    // handlers of their own, the library's domains would print straight to the terminal; some of its
    // files log under no domain at all (a child stream that cannot be read), a domain the program
    // itself never logs to.
    [[maybe_unused]] static const bool ready = [] {
        constexpr auto levels = GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING |
                                               G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
        for (const char *domain : {static_cast<const char *>(nullptr), "libgsf", "libgsf:msole"})
            g_log_set_handler(domain, levels, ForwardLibraryMessage, nullptr);
        gsf_init();
        return true;
    }();
}

// A stream of the compound file that is read only at offsets checked against its size, so no
// count taken from the file can reach outside it.
class Stream
{
public:
    Stream(GsfInput *input, quint64 fileSize) : m_input(input)
    {
        const gsf_off_t size = gsf_input_size(input);
        // A stream cannot really be larger than the file holding it; a directory entry that says
        // so would make every bound below worthless.
        m_valid = size >= 0 && quint64(size) <= fileSize;
        m_size = m_valid ? quint64(size) : 0;
    }

    bool valid() const { return m_valid; }
    quint64 size() const { return m_size; }

    bool read(quint64 offset, quint64 length, QByteArray &bytes) const
    {
        if (offset > m_size || length > m_size - offset)
            return false;
        bytes.resize(qsizetype(length));
        if (length == 0)
            return true;
        if (gsf_input_seek(m_input, gsf_off_t(offset), G_SEEK_SET))
            return false;
        return gsf_input_read(m_input, size_t(length), reinterpret_cast<guint8 *>(bytes.data())) != nullptr;
    }

    bool u16(quint64 offset, quint16 &value) const
    {
        QByteArray bytes;
        if (!read(offset, 2, bytes))
            return false;
        value = qFromLittleEndian<quint16>(bytes.constData());
        return true;
    }

    bool u32(quint64 offset, quint32 &value) const
    {
        QByteArray bytes;
        if (!read(offset, 4, bytes))
            return false;
        value = qFromLittleEndian<quint32>(bytes.constData());
        return true;
    }

private:
    GsfInput *m_input;
    quint64 m_size = 0;
    bool m_valid = false;
};

// What the file header tells of a file that is not a Word 97-2003 document.
QString SniffFile(const QString &path, qint64 &fileSize)
{
    QFile file;
    if (const Failure failure = OpenToRead(file, path, Failure::ReadMaterial))
        return u"the file cannot be opened: "_s + failure.detail;
    fileSize = file.size();
    if (fileSize == 0)
        return u"the file is empty"_s;
    const QByteArray head = file.read(8);
    if (head == QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return {};
    // Both are often saved with a .doc name, and the user can fix them by saving again.
    if (head.startsWith("PK\x03\x04"))
        return u"the file is a Word 2007 or later document (.docx) or another zip archive, "
               u"not a Word 97-2003 document"_s;
    if (head.startsWith("{\\rtf"))
        return u"the file is an RTF document, not a Word 97-2003 document"_s;
    return NotWord;
}

// The fields of the file information block at the start of the WordDocument stream.
struct Fib
{
    quint16 flags = 0;
    quint32 ccpText = 0;
    quint32 fcClx = 0;
    quint32 lcbClx = 0;
    quint32 fcPlcfSed = 0;
    quint32 lcbPlcfSed = 0;
};

constexpr quint16 FEncrypted = 0x0100;
constexpr quint16 FWhichTblStm = 0x0200;

QString ReadFib(const Stream &word, Fib &fib)
{
    quint16 ident = 0;
    quint16 nFib = 0;
    if (!word.u16(0x00, ident) || ident != 0xA5EC)
        return NotWord;
    if (!word.u16(0x02, nFib) || !word.u16(0x0A, fib.flags))
        return Damaged;
    if (nFib < Word97Fib)
        return u"the document was saved by Word 95 or earlier, whose format is not supported"_s;
    if (fib.flags & FEncrypted)
        return u"the document is encrypted"_s;

    // After the fixed 32 bytes come three arrays, each preceded by its count, and newer Word
    // versions lengthen each of them.
    quint16 csw = 0;
    if (!word.u16(0x20, csw))
        return Damaged;
    const quint64 cslwAt = 0x22 + quint64(csw) * 2;
    quint16 cslw = 0;
    if (!word.u16(cslwAt, cslw) || cslw < 4)
        return Damaged;
    const quint64 rgLwAt = cslwAt + 2;
    const quint64 cbRgFcLcbAt = rgLwAt + quint64(cslw) * 4;
    quint16 cbRgFcLcb = 0;
    if (!word.u32(rgLwAt + 3 * 4, fib.ccpText) || !word.u16(cbRgFcLcbAt, cbRgFcLcb) || cbRgFcLcb < 34)
        return Damaged;
    const quint64 sedAt = cbRgFcLcbAt + 2 + 6 * 8;
    const quint64 clxAt = cbRgFcLcbAt + 2 + 33 * 8;
    if (!word.u32(sedAt, fib.fcPlcfSed) || !word.u32(sedAt + 4, fib.lcbPlcfSed) ||
        !word.u32(clxAt, fib.fcClx) || !word.u32(clxAt + 4, fib.lcbClx))
        return Damaged;
    // Every character takes at least one byte of the stream.
    if (fib.ccpText > word.size())
        return Damaged;
    if (fib.ccpText > MaxTextLength)
        return u"the document's text is longer than 16 million characters"_s;
    return {};
}

// Characters 0x80-0x9F of Windows-1252; the rest of the code page is Latin-1. The five code
// points Windows leaves undefined keep their own value, as Windows converts them.
constexpr char16_t Cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendCompressed(QByteArrayView bytes, QString &text)
{
    const qsizetype start = text.size();
    text.resize(start + bytes.size());
    QChar *out = text.data() + start;
    for (const char byte : bytes) {
        const auto b = quint8(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b));
    }
}

void AppendUtf16(QByteArrayView bytes, QString &text)
{
    const qsizetype start = text.size();
    const qsizetype count = bytes.size() / 2;
    text.resize(start + count);
    qFromLittleEndian<char16_t>(bytes.data(), count, text.data() + start);
}

// The first `ccpText` characters, gathered from the pieces the piece table places them in.
QString ReadMainText(const Stream &word, const Stream &table, const Fib &fib, QString &text)
{
    QByteArray clx;
    if (fib.lcbClx == 0 || !table.read(fib.fcClx, fib.lcbClx, clx))
        return Damaged;

    // Formatting runs (clxt 1) come before the piece table (clxt 2).
    qsizetype at = 0;
    while (at < clx.size() && clx[at] == 0x01) {
        if (clx.size() - at < 3)
            return Damaged;
        const qint16 cbGrpprl = qFromLittleEndian<qint16>(clx.constData() + at + 1);
        if (cbGrpprl < 0)
            return Damaged;
        at += 3 + cbGrpprl;
    }
    if (clx.size() - at < 5 || clx[at] != 0x02)
        return Damaged;
    const quint32 lcb = qFromLittleEndian<quint32>(clx.constData() + at + 1);
    const qsizetype plcAt = at + 5;
    // n + 1 character positions of 4 bytes, then n piece descriptors of 8 bytes.
    if (lcb > quint64(clx.size() - plcAt) || lcb < 16 || (lcb - 4) % 12 != 0)
        return Damaged;
    const qsizetype pieces = qsizetype((lcb - 4) / 12);
    const char *cps = clx.constData() + plcAt;
    const char *pcds = cps + (pieces + 1) * 4;
    const auto cpAt = [cps](qsizetype i) { return qFromLittleEndian<quint32>(cps + i * 4); };

    if (cpAt(0) != 0)
        return Damaged;
    for (qsizetype i = 0; i < pieces; ++i) {
        if (cpAt(i + 1) <= cpAt(i))
            return Damaged;
    }
    if (cpAt(pieces) < fib.ccpText)
        return Damaged;

    text.reserve(fib.ccpText);
    QByteArray bytes;
    for (qsizetype i = 0; i < pieces && cpAt(i) < fib.ccpText; ++i) {
        const quint32 count = qMin(cpAt(i + 1), fib.ccpText) - cpAt(i);
        const quint32 fc = qFromLittleEndian<quint32>(pcds + i * 8 + 2);
        // Bit 31 is reserved and to be ignored; bit 30 marks a piece of 8-bit characters, whose
        // offset is stored doubled.
        const bool compressed = fc & 0x40000000;
        const quint32 offset = fc & 0x3FFFFFFF;
        if (compressed) {
            if (!word.read(offset / 2, count, bytes))
                return Damaged;
            AppendCompressed(bytes, text);
        } else {
            if (!word.read(offset, quint64(count) * 2, bytes))
                return Damaged;
            AppendUtf16(bytes, text);
        }
    }
    return {};
}

// The positions of the section marks, sorted. A section mark is a 0x0C like a page break, but
// it also ends its paragraph; only the section table tells the two apart.
std::vector<quint32> SectionMarks(const Stream &table, const Fib &fib)
{
    std::vector<quint32> marks;
    QByteArray plc;
    // The table only decides whether some 0x0C joins two paragraphs, so a damaged one is not
    // worth losing the whole text over.
    if (fib.lcbPlcfSed < 4 || (fib.lcbPlcfSed - 4) % 16 != 0 ||
        !table.read(fib.fcPlcfSed, fib.lcbPlcfSed, plc))
        return marks;
    const qsizetype sections = (plc.size() - 4) / 16;
    for (qsizetype i = 1; i <= sections; ++i) {
        const quint32 end = qFromLittleEndian<quint32>(plc.constData() + i * 4);
        if (end > 0 && end <= fib.ccpText)
            marks.push_back(end - 1);
    }
    std::sort(marks.begin(), marks.end());
    return marks;
}

// Cuts the text at paragraph, cell and section marks, leaving out field instructions and the
// marks of pictures, page breaks and other objects that have no text.
QString SplitParagraphs(QStringView text, const std::vector<quint32> &sectionMarks, QStringList &paragraphs)
{
    // For each open field, whether it is still in its instruction; fields nest.
    std::vector<bool> fields;
    qsizetype inInstruction = 0;
    QString paragraph;
    for (qsizetype cp = 0; cp < text.size(); ++cp) {
        const QChar ch = text[cp];
        switch (ch.unicode()) {
        case 0x13:
            fields.push_back(true);
            ++inInstruction;
            continue;
        case 0x14:
            if (!fields.empty() && fields.back()) {
                fields.back() = false;
                --inInstruction;
            }
            continue;
        case 0x15:
            if (!fields.empty()) {
                inInstruction -= fields.back() ? 1 : 0;
                fields.pop_back();
            }
            continue;
        }
        if (inInstruction > 0)
            continue;
        const bool endsSection =
            ch.unicode() == 0x0C && std::binary_search(sectionMarks.begin(), sectionMarks.end(), quint32(cp));
        switch (endsSection ? 0x0D : ch.unicode()) {
        case 0x0D:
        case 0x07:
            if (paragraphs.size() == MaxParagraphs)
                return u"the document has more than a million paragraphs"_s;
            paragraph += u'\r';
            paragraphs.append(paragraph);
            paragraph.clear();
            break;
        case 0x0B:
            paragraph += u'\v';
            break;
        case 0x09:
            paragraph += ch;
            break;
        case 0x1E:
            // A non-breaking hyphen shows as a hyphen; dropping it would join "1999-2003".
            paragraph += u'-';
            break;
        default:
            if (ch.unicode() >= 0x20)
                paragraph += ch;
            break;
        }
    }
    // Word always ends the main text with a paragraph mark; a file that does not still gets its
    // last words.
    if (!paragraph.isEmpty())
        paragraphs.append(paragraph + u'\r');
    return {};
}

// Whether the compound file holds the main stream of a workbook or a presentation. A .doc whose
// directory a damaged allocation table cuts short shows no Word stream, and is no other file either.
bool IsOtherOfficeFile(GsfInfile *ole)
{
    for (const char *stream : {"Workbook", "Book", "PowerPoint Document", "VisioDocument"}) {
        if (const GsfRef<GsfInput> child(gsf_infile_child_by_name(ole, stream)); child)
            return true;
    }
    return false;
}

QString ReadParagraphs(const QString &path, QStringList &paragraphs)
{
    qint64 fileSize = 0;
    if (QString error = SniffFile(path, fileSize); !error.isEmpty())
        return error;

    InitGsf();
    GError *rawError = nullptr;
    const GsfRef<GsfInput> input(gsf_input_stdio_new(NativePath(path).constData(), &rawError));
    const GErrorRef error(rawError);
    if (!input)
        return u"the file cannot be opened: "_s + (error ? QString::fromUtf8(error->message) : QString());
    // The signature was right, so whatever libgsf finds wrong is damage.
    const GsfRef<GsfInfile> ole(gsf_infile_msole_new(input.get(), nullptr));
    if (!ole)
        return Damaged;

    const GsfRef<GsfInput> wordInput(gsf_infile_child_by_name(ole.get(), "WordDocument"));
    if (!wordInput)
        return IsOtherOfficeFile(ole.get()) ? u"the file is an Office file but not a Word document"_s
                                            : Damaged;
    const Stream word(wordInput.get(), quint64(fileSize));
    if (!word.valid())
        return Damaged;
    Fib fib;
    if (QString fibError = ReadFib(word, fib); !fibError.isEmpty())
        return fibError;

    const GsfRef<GsfInput> tableInput(
        gsf_infile_child_by_name(ole.get(), (fib.flags & FWhichTblStm) ? "1Table" : "0Table"));
    if (!tableInput)
        return Damaged;
    const Stream table(tableInput.get(), quint64(fileSize));
    if (!table.valid())
        return Damaged;

    QString text;
    if (QString textError = ReadMainText(word, table, fib, text); !textError.isEmpty())
        return textError;
    return SplitParagraphs(text, SectionMarks(table, fib), paragraphs);
}

} // namespace

DocTextResult ReadDocParagraphs(const QString &path)
{
    DocTextResult result;
    result.error = ReadParagraphs(path, result.paragraphs);
    if (!result)
        result.paragraphs.clear();
    return result;
}

} // namespace velmora
