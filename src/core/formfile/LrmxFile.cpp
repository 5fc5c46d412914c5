#include "formfile/LrmxFile.h"

#include "app/NativeNames.h"
#include "formfile/FormDocument.h"
#include "photo/FormPhoto.h"
#include "sheet/FormSheet.h"
#include "sheet/SheetLayout.h"
#include "text/GbkText.h"
#include "text/TextRules.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <pugixml.hpp>

#include <QSet>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

using namespace Qt::StringLiterals;

// The file bound keeps a photo far below the photo bound, so a photo needs no bound of its own.
static_assert(MaxFormFileSize / 4 * 3 <= MaxPhotoFileSize);

// What an element under the root holds.
enum class Holds {
    Cell,       // the text of its field's cell
    FirstLine,  // the first line of its field's cell: an education cell's 学历, or its school
    OtherLines, // the lines after the first: the 学位, or its school
    Family,
    Photo,
    Other, // a value the sheet has no cell for
};

struct ElementSpec
{
    QLatin1StringView name;
    Holds holds = Holds::Cell;
    FieldKey field = FieldKey::Name; // of Cell, FirstLine and OtherLines
    QString LrmxForm::*other = nullptr;
};

// The elements under the root in the order files hold them, and where each goes on the form. The field
// map holds what the sheet and the .lrm record need; these names belong to this one format, and two of
// them share each education cell, so they are listed here, once, rather than as a column of the map.
const ElementSpec Elements[] = {
    {"XingMing"_L1, Holds::Cell, FieldKey::Name},
    {"XingBie"_L1, Holds::Cell, FieldKey::Sex},
    {"ChuShengNianYue"_L1, Holds::Cell, FieldKey::Birthday},
    {"MinZu"_L1, Holds::Cell, FieldKey::Nation},
    {"JiGuan"_L1, Holds::Cell, FieldKey::Native},
    {"ChuShengDi"_L1, Holds::Cell, FieldKey::Birthplace},
    {"RuDangShiJian"_L1, Holds::Cell, FieldKey::PartyTime},
    {"CanJiaGongZuoShiJian"_L1, Holds::Cell, FieldKey::WorkTime},
    {"JianKangZhuangKuang"_L1, Holds::Cell, FieldKey::Health},
    {"ZhuanYeJiShuZhiWu"_L1, Holds::Cell, FieldKey::Prof},
    {"ShuXiZhuanYeYouHeZhuanChang"_L1, Holds::Cell, FieldKey::Special},
    {"QuanRiZhiJiaoYu_XueLi"_L1, Holds::FirstLine, FieldKey::Edu1},
    {"QuanRiZhiJiaoYu_XueWei"_L1, Holds::OtherLines, FieldKey::Edu1},
    {"QuanRiZhiJiaoYu_XueLi_BiYeYuanXiaoXi"_L1, Holds::FirstLine, FieldKey::Edu11},
    {"QuanRiZhiJiaoYu_XueWei_BiYeYuanXiaoXi"_L1, Holds::OtherLines, FieldKey::Edu11},
    {"ZaiZhiJiaoYu_XueLi"_L1, Holds::FirstLine, FieldKey::Edu2},
    {"ZaiZhiJiaoYu_XueWei"_L1, Holds::OtherLines, FieldKey::Edu2},
    {"ZaiZhiJiaoYu_XueLi_BiYeYuanXiaoXi"_L1, Holds::FirstLine, FieldKey::Edu22},
    {"ZaiZhiJiaoYu_XueWei_BiYeYuanXiaoXi"_L1, Holds::OtherLines, FieldKey::Edu22},
    {"XianRenZhiWu"_L1, Holds::Cell, FieldKey::Duty},
    {"NiRenZhiWu"_L1, Holds::Cell, FieldKey::DutyTo},
    {"NiMianZhiWu"_L1, Holds::Cell, FieldKey::DutyOff},
    {"JianLi"_L1, Holds::Cell, FieldKey::Resume},
    {"JiangChengQingKuang"_L1, Holds::Cell, FieldKey::Jcqk},
    {"NianDuKaoHeJieGuo"_L1, Holds::Cell, FieldKey::Ndkh},
    {"RenMianLiYou"_L1, Holds::Cell, FieldKey::Rmly},
    {"JiaTingChengYuan"_L1, Holds::Family},
    {"ChengBaoDanWei"_L1, Holds::Cell, FieldKey::Cbdw},
    {"JiSuanNianLingShiJian"_L1, Holds::Cell, FieldKey::AgeDate},
    {"TianBiaoShiJian"_L1, Holds::Cell, FieldKey::FillDate},
    {"TianBiaoRen"_L1, Holds::Other, FieldKey::Name, &LrmxForm::filler},
    {"ShenFenZheng"_L1, Holds::Other, FieldKey::Name, &LrmxForm::idNumber},
    {"ZhaoPian"_L1, Holds::Photo},
    {"Version"_L1, Holds::Other, FieldKey::Name, &LrmxForm::version},
};

constexpr auto MemberElement = "Item"_L1;
// The elements of a family member, in the order files hold them.
struct MemberSpec
{
    QLatin1StringView name;
    FieldKey column;
};
const MemberSpec MemberElements[] = {
    {"ChengWei"_L1, FieldKey::FamRel},
    {"XingMing"_L1, FieldKey::FamName},
    {"ChuShengRiQi"_L1, FieldKey::FamBirth},
    {"ZhengZhiMianMao"_L1, FieldKey::FamPolit},
    {"GongZuoDanWeiJiZhiWu"_L1, FieldKey::FamWork},
};
static_assert(int(FieldKey::FamWork) - int(FieldKey::FamRel) + 1 == std::size(MemberElements));

const ElementSpec *ElementNamed(QAnyStringView name)
{
    const auto found = std::find_if(std::begin(Elements), std::end(Elements),
                                    [&](const ElementSpec &spec) { return spec.name == name; });
    return found == std::end(Elements) ? nullptr : found;
}

// The fields with one cell each, which a form holds whether or not its file did.
bool HasOneCell(const FieldSpec &spec)
{
    return spec.part != RecordPart::FamilyColumn && spec.id != FieldKey::Photo;
}

Failure Refused(const QString &path, Failure::Cause cause, const QString &detail)
{
    return {Failure::ReadForm, cause, path, detail};
}

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The encoding the XML declaration names, in lower case; empty when it names none.
QString DeclaredEncoding(QByteArrayView bytes)
{
    static const QRegularExpression declaration(
        uR"(^\s*<\?xml\s[^>]*?encoding\s*=\s*["']([A-Za-z0-9._-]{1,40})["'])"_s);
    const QRegularExpressionMatch match =
        declaration.match(QString::fromLatin1(bytes.first(qMin(bytes.size(), 200))));
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// The file's text as UTF-8 without a byte-order mark, or why it is refused.
QString Utf8Text(QByteArrayView bytes, QByteArray &utf8)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder(bytes.sliced(2));
        if (decoder.hasError() || !text.isValidUtf16())
            return u"its UTF-16 text is damaged"_s;
        utf8 = text.toUtf8();
        return {};
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    const QString encoding = DeclaredEncoding(bytes);
    if (encoding == "gbk"_L1 || encoding == "gb2312"_L1 || encoding == "gb18030"_L1) {
        const QString text = Gbk::Decode(bytes);
        // Bytes that are not GBK were decoded as "?".
        if (Gbk::Encode(text) != bytes)
            return u"its text is not valid %1"_s.arg(encoding.toUpper());
        utf8 = text.toUtf8();
        return {};
    }
    if (!encoding.isEmpty() && encoding != "utf-8"_L1 && encoding != "utf8"_L1)
        return u"it is in the encoding %1, which is not read"_s.arg(encoding);
    if (!bytes.isValidUtf8())
        return u"its text is not valid UTF-8"_s;
    utf8 = bytes.toByteArray();
    return {};
}

// Why the text is refused for a character XML does not allow, if it is.
QString ForbiddenCharacters(QByteArrayView utf8)
{
    for (const char c : utf8) {
        if (uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return u"it holds the control character %1, which XML does not allow"_s.arg(int(c));
    }
    if (utf8.contains("\xEF\xBF\xBE") || utf8.contains("\xEF\xBF\xBF"))
        return u"it holds a noncharacter, which XML does not allow"_s;
    return {};
}

void AppendUtf8(std::string &text, char32_t c)
{
    text += QString::fromUcs4(&c, 1).toStdString();
}

// The character of a character reference's name ("#65", "#x41"), or 0 when it is none XML allows.
char32_t ReferencedCharacter(std::string_view name)
{
    const bool hex = name.starts_with("#x");
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8)
        return 0;
    char32_t c = 0;
    for (const char digit : digits) {
        const int value = digit >= '0' && digit <= '9'          ? digit - '0'
                          : hex && digit >= 'a' && digit <= 'f' ? digit - 'a' + 10
                          : hex && digit >= 'A' && digit <= 'F' ? digit - 'A' + 10
                                                                : -1;
        if (value < 0)
            return 0;
        c = c * (hex ? 16 : 10) + char32_t(value);
    }
    return IsXmlChar(c) ? c : 0;
}

// Decodes the references of a text or attribute value as the parser left it into `decoded`, with every
// line break as LF (a reference may give a CR the parser never saw). Empty, or why it is refused.
QString DecodeReferences(std::string_view raw, std::string &decoded)
{
    decoded.clear();
    decoded.reserve(raw.size());
    for (std::size_t from = 0;;) {
        const std::size_t amp = raw.find('&', from);
        decoded += raw.substr(from, amp == raw.npos ? raw.npos : amp - from);
        if (amp == raw.npos)
            break;
        const std::size_t semicolon = raw.find(';', amp);
        if (semicolon == raw.npos || semicolon - amp > 12)
            return u"it holds an \"&\" that starts no reference"_s;
        const std::string_view name = raw.substr(amp + 1, semicolon - amp - 1);
        if (name == "amp")
            decoded += '&';
        else if (name == "lt")
            decoded += '<';
        else if (name == "gt")
            decoded += '>';
        else if (name == "quot")
            decoded += '"';
        else if (name == "apos")
            decoded += '\'';
        else if (!name.starts_with('#'))
            return u"it uses the entity &%1;, and no entities but the five of XML are read"_s.arg(
                QString::fromUtf8(name.data(), qsizetype(name.size())));
        else if (const char32_t c = ReferencedCharacter(name))
            AppendUtf8(decoded, c);
        else
            return u"it refers to a character XML does not allow"_s;
        from = semicolon + 1;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == '\r') {
            decoded[out++] = '\n';
            if (i + 1 < decoded.size() && decoded[i + 1] == '\n')
                ++i;
        } else {
            decoded[out++] = decoded[i];
        }
    }
    decoded.resize(out);
    return {};
}

// Parsed without the parser's own decoding of references: this walk decodes them into the values,
// refusing any other entity, and refuses a document type declaration and deep nesting.
class ReferenceDecoder : public pugi::xml_tree_walker
{
public:
    QString refusal;
    std::vector<pugi::xml_node> blankTexts;

    bool for_each(pugi::xml_node &node) override
    {
        if (depth() >= MaxLrmxDepth)
            refusal = u"its elements are nested more than %1 deep"_s.arg(MaxLrmxDepth);
        else if (node.type() == pugi::node_doctype)
            refusal = u"it has a document type declaration"_s;
        else if (node.type() == pugi::node_pcdata)
            decode(node.value(), [&](const char *value) { setText(node, value); });
        for (pugi::xml_attribute attribute : node.attributes())
            decode(attribute.value(), [&](const char *value) { attribute.set_value(value); });
        return refusal.isEmpty();
    }

private:
    template <typename Set> void decode(std::string_view raw, Set set)
    {
        if (!refusal.isEmpty() || (raw.find('&') == raw.npos && raw.find('\r') == raw.npos))
            return;
        refusal = DecodeReferences(raw, m_decoded);
        if (refusal.isEmpty())
            set(m_decoded.c_str());
    }
    // Text of blanks and line breaks only, which the parser drops when it stands so, goes when it was
    // spelled with references too: a kept element reads back the same after it is written indented.
    // It is removed once the walk is over.
    void setText(pugi::xml_node node, const char *text)
    {
        if (std::string_view(text).find_first_not_of(" \t\n") == std::string_view::npos)
            blankTexts.push_back(node);
        else
            node.set_value(text);
    }
    std::string m_decoded;
};

struct ByteWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

QByteArray XmlOf(pugi::xml_node node)
{
    ByteWriter writer;
    node.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

// The text with every LF as CR LF. (The replace of Qt moves the rest of the text at each of many line
// breaks: seconds for a long text.)
template <typename Text> Text WithCrLf(const Text &text)
{
    using Unit = typename Text::value_type;
    const Unit lf = Unit(u'\n');
    Text result;
    result.reserve(text.size() + text.count(lf));
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(lf); at >= 0; at = text.indexOf(lf, from)) {
        result.append(text.sliced(from, at - from)).append(Unit(u'\r')).append(lf);
        from = at + 1;
    }
    return result.append(text.sliced(from));
}

// The text an element holds directly, as it stands, references decoded.
QByteArray RawTextOf(pugi::xml_node element)
{
    QByteArray text;
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            text += child.value();
    }
    return text;
}

// The text of an element as a cell takes it: line breaks as CR LF; only blanks and line breaks (an
// empty element written over several lines) are no text.
QString TextOf(pugi::xml_node element)
{
    const QString text = QString::fromUtf8(RawTextOf(element));
    return TrimmedView(text).isEmpty() ? QString() : WithCrLf(text);
}

QString JoinLines(const QString &first, const QString &others)
{
    return others.isEmpty() ? first : first + u"\r\n"_s + others;
}

// A cell's first line and the lines after it.
std::pair<QString, QString> SplitFirstLine(const QString &text)
{
    const qsizetype end = text.indexOf(u"\r\n"_s);
    if (end < 0)
        return {text, {}};
    return {text.first(end), text.sliced(end + 2)};
}

// The photo's base64 text without the blanks and line breaks some writers put into it.
QByteArray CompactBase64(QByteArrayView text)
{
    QByteArray compact;
    compact.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            compact += c;
    }
    return compact;
}

std::optional<QByteArray> DecodeBase64(QByteArrayView text)
{
    auto decoded = QByteArray::fromBase64Encoding(
        CompactBase64(text), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

// Counts the elements of a subtree.
struct ElementCounter : pugi::xml_tree_walker
{
    qsizetype count = 1; // the subtree's own root, which the walk does not visit
    bool for_each(pugi::xml_node &node) override
    {
        count += node.type() == pugi::node_element ? 1 : 0;
        return true;
    }
};

// Puts the known elements that `elements` lacks after the one before them in the usual order.
void CompleteOrder(QList<LrmxElement> &elements)
{
    qsizetype at = 0;
    for (const ElementSpec &spec : Elements) {
        const auto found = std::find_if(elements.cbegin(), elements.cend(), [&](const LrmxElement &element) {
            return element.kept.isEmpty() && element.name == spec.name;
        });
        if (found != elements.cend()) {
            at = found - elements.cbegin() + 1;
            continue;
        }
        elements.insert(at++, {QString(spec.name), {}});
    }
}

// Reads the root's children into a form, keeping what it does not know within the bounds.
class ElementReader
{
public:
    LrmxForm form;

    // No failure (but for its path), or why the file is refused.
    Failure read(pugi::xml_node person)
    {
        for (const FieldSpec &spec : FieldMap()) {
            if (HasOneCell(spec))
                form.fields[spec.id] = QString();
        }
        std::map<FieldKey, std::pair<QString, QString>> lines;
        QSet<QString> seen;
        for (pugi::xml_node child : person.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const QString name = QString::fromUtf8(child.name());
            const ElementSpec *spec = ElementNamed(name);
            // A second element of a known name is kept like an unknown one.
            if (!spec || seen.contains(name)) {
                form.elements.append({name, keep(child)});
                continue;
            }
            seen.insert(name);
            form.elements.append({name, {}});
            switch (spec->holds) {
            case Holds::Cell:
                form.fields[spec->field] = TextOf(child);
                break;
            case Holds::FirstLine:
                lines[spec->field].first = TextOf(child);
                break;
            case Holds::OtherLines:
                lines[spec->field].second = TextOf(child);
                break;
            case Holds::Family:
                readFamily(child);
                break;
            case Holds::Photo: {
                const QByteArray text = RawTextOf(child);
                std::optional<QByteArray> photo = DecodeBase64(text);
                if (!photo)
                    return {Failure::ReadForm, Failure::Unreadable, {}, u"its photo is not valid base64"_s};
                form.photo = *photo;
                form.photoText = form.photo.isEmpty() ? QByteArray() : text;
                break;
            }
            case Holds::Other:
                form.*spec->other = TextOf(child);
                break;
            }
        }
        // Bounds that a written form keeps too, so that whatever is read can be saved and read again.
        if (form.family.size() > MaxLrmxMembers) {
            return {Failure::ReadForm,
                    Failure::TooLarge,
                    {},
                    u"it has more than %1 family members"_s.arg(MaxLrmxMembers)};
        }
        if (m_kept > MaxLrmxKeptElements) {
            return {Failure::ReadForm,
                    Failure::TooLarge,
                    {},
                    u"it has more than %1 elements this program does not know"_s.arg(MaxLrmxKeptElements)};
        }
        for (const auto &[field, pair] : lines)
            form.fields[field] = JoinLines(pair.first, pair.second);
        CompleteOrder(form.elements);
        return {};
    }

private:
    QByteArray keep(pugi::xml_node element)
    {
        ElementCounter counter;
        element.traverse(counter);
        m_kept += counter.count;
        return XmlOf(element);
    }

    LrmxMember readMember(pugi::xml_node item)
    {
        LrmxMember member;
        std::array<bool, std::size(MemberElements)> seen{};
        for (pugi::xml_node child : item.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const auto spec =
                std::find_if(std::begin(MemberElements), std::end(MemberElements),
                             [&](const MemberSpec &s) { return s.name == QLatin1StringView(child.name()); });
            const std::size_t at = std::size_t(spec - std::begin(MemberElements));
            if (spec == std::end(MemberElements) || seen[at]) {
                member.kept.append(keep(child));
                continue;
            }
            seen[at] = true;
            member.text(spec->column) = TextOf(child);
        }
        return member;
    }

    void readFamily(pugi::xml_node family)
    {
        for (pugi::xml_node child : family.children()) {
            if (child.type() != pugi::node_element)
                continue;
            if (MemberElement == QLatin1StringView(child.name()))
                form.family.append(readMember(child));
            else
                form.familyKept.append(keep(child));
        }
        // An empty member at the end holds nothing a save would lose.
        while (!form.family.isEmpty() && form.family.last().isEmpty())
            form.family.removeLast();
    }

    qsizetype m_kept = 0;
};

// The text as an element holds it: line breaks as LF (the file's CR LF is made when the whole is
// written) and without the characters XML does not allow.
std::string ElementText(QStringView text)
{
    if (TrimmedView(text).isEmpty())
        return {};
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                               ? QChar::surrogateToUcs4(text[i], text[i + 1])
                               : text[i].unicode();
        if (c > 0xFFFF) {
            kept.append(text.sliced(i++, 2));
        } else if (c == u'\r') {
            kept.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (IsXmlChar(c)) {
            kept.append(text[i]);
        }
    }
    return kept.toStdString();
}

void AppendValue(pugi::xml_node parent, QLatin1StringView name, const std::string &value)
{
    pugi::xml_node element = parent.append_child(std::string(name.data(), std::size_t(name.size())).c_str());
    if (!value.empty())
        element.append_child(pugi::node_pcdata).set_value(value.c_str());
}

void AppendText(pugi::xml_node parent, QLatin1StringView name, QStringView text)
{
    AppendValue(parent, name, ElementText(text));
}

// Appends an element kept as XML; the reader made it, so it parses.
void AppendKept(pugi::xml_node parent, const QByteArray &xml)
{
    pugi::xml_document kept;
    kept.load_buffer(xml.constData(), std::size_t(xml.size()), pugi::parse_cdata | pugi::parse_escapes,
                     pugi::encoding_utf8);
    for (pugi::xml_node node : kept.children())
        parent.append_copy(node);
}

void AppendFamily(pugi::xml_node parent, const LrmxForm &form)
{
    pugi::xml_node family = parent.append_child("JiaTingChengYuan");
    for (const LrmxMember &member : form.family) {
        pugi::xml_node item = family.append_child(MemberElement.data());
        for (const MemberSpec &spec : MemberElements)
            AppendText(item, spec.name, member.text(spec.column));
        for (const QByteArray &kept : member.kept)
            AppendKept(item, kept);
    }
    for (const QByteArray &kept : form.familyKept)
        AppendKept(family, kept);
}

QByteArray PhotoText(const LrmxForm &form)
{
    if (form.photo.isEmpty())
        return {};
    if (const std::optional<QByteArray> read = DecodeBase64(form.photoText); read && *read == form.photo)
        return form.photoText;
    return form.photo.toBase64();
}

} // namespace

bool LrmxMember::isEmpty() const
{
    return kept.isEmpty() &&
           std::all_of(columns.cbegin(), columns.cend(), [](const QString &text) { return text.isEmpty(); });
}

QString LrmxForm::text(FieldKey field) const
{
    const auto found = fields.find(field);
    return found == fields.end() ? QString() : found->second;
}

Failure ReadLrmx(QByteArrayView bytes, const QString &path, LrmxForm &form)
{
    if (bytes.size() > MaxFormFileSize)
        return Refused(path, Failure::TooLarge, u"it is larger than %1 bytes"_s.arg(MaxFormFileSize));
    QByteArray utf8;
    if (QString refusal = Utf8Text(bytes, utf8); !refusal.isEmpty())
        return Refused(path, Failure::Unreadable, refusal);
    if (QString refusal = ForbiddenCharacters(utf8); !refusal.isEmpty())
        return Refused(path, Failure::Unreadable, refusal);
    if (utf8.count('<') > MaxLrmxMarkup)
        return Refused(path, Failure::TooLarge, u"it has more than %1 tags"_s.arg(MaxLrmxMarkup));

    pugi::xml_document xml;
    const unsigned options = pugi::parse_cdata | pugi::parse_eol | pugi::parse_doctype;
    const pugi::xml_parse_result parsed =
        xml.load_buffer_inplace(utf8.data(), std::size_t(utf8.size()), options, pugi::encoding_utf8);
    if (parsed.status == pugi::status_no_document_element)
        return Refused(path, Failure::NotAForm, u"it holds no element"_s);
    if (!parsed) {
        return Refused(
            path, Failure::Unreadable,
            u"it is not well-formed XML: %1 at byte %2"_s.arg(QString::fromUtf8(parsed.description()))
                .arg(parsed.offset));
    }
    ReferenceDecoder decoder;
    xml.traverse(decoder);
    if (!decoder.refusal.isEmpty())
        return Refused(path, Failure::Unreadable, decoder.refusal);
    for (pugi::xml_node text : decoder.blankTexts)
        text.parent().remove_child(text);
    const pugi::xml_node person = xml.document_element();
    if (QLatin1StringView(person.name()) != "Person"_L1) {
        return Refused(path, Failure::NotAForm,
                       u"its root element is <%1>, not <Person>"_s.arg(QString::fromUtf8(person.name())));
    }
    ElementReader reader;
    if (Failure failure = reader.read(person)) {
        failure.path = path;
        return failure;
    }
    form = std::move(reader.form);
    return {};
}

Failure ReadLrmxFile(const QString &path, LrmxForm &form)
{
    QFile file;
    if (Failure failure = OpenToRead(file, path, Failure::ReadForm))
        return failure;
    if (file.size() > MaxFormFileSize)
        return Refused(path, Failure::TooLarge, u"it is larger than %1 bytes"_s.arg(MaxFormFileSize));
    // A file that grows while it is read is still held to the bound.
    const QByteArray bytes = file.read(MaxFormFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Refused(path, Failure::Unreadable, file.errorString());
    return ReadLrmx(bytes, path, form);
}

QByteArray LrmxBytes(const LrmxForm &form)
{
    pugi::xml_document xml;
    pugi::xml_node declaration = xml.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node person = xml.append_child("Person");
    std::map<FieldKey, std::pair<QString, QString>> lines;
    for (const LrmxElement &element : form.elements) {
        const ElementSpec *spec = element.kept.isEmpty() ? ElementNamed(element.name) : nullptr;
        if (!spec) {
            AppendKept(person, element.kept);
            continue;
        }
        switch (spec->holds) {
        case Holds::Cell:
            AppendText(person, spec->name, form.text(spec->field));
            break;
        case Holds::FirstLine:
            AppendText(person, spec->name, SplitFirstLine(form.text(spec->field)).first);
            break;
        case Holds::OtherLines:
            AppendText(person, spec->name, SplitFirstLine(form.text(spec->field)).second);
            break;
        case Holds::Family:
            AppendFamily(person, form);
            break;
        case Holds::Photo:
            // Base64 and the blanks and LFs read between its lines, all of which XML allows.
            AppendValue(person, spec->name, PhotoText(form).toStdString());
            break;
        case Holds::Other:
            AppendText(person, spec->name, form.*spec->other);
            break;
        }
    }
    ByteWriter writer;
    xml.save(writer, "  ", pugi::format_indent | pugi::format_no_empty_element_tags, pugi::encoding_utf8);
    // Every LF written is a line break, between elements or inside a text: Windows line ends.
    return WithCrLf(writer.bytes);
}

void FillSheetFromLrmx(const LrmxForm &form, FormSheet &sheet)
{
    for (const FieldSpec &spec : FieldMap()) {
        if (HasOneCell(spec))
            sheet.setText(spec.cell, form.text(spec.id));
    }
    for (int row = 0; row < SheetLayout::FamilyRowCount; ++row) {
        const LrmxMember member = row < form.family.size() ? form.family[row] : LrmxMember();
        for (const MemberSpec &spec : MemberElements)
            sheet.setText(FamilyCell(spec.column, row), member.text(spec.column));
    }
    sheet.setPhoto(form.photo.isEmpty() ? FormPhoto() : FormPhoto(form.photo));
    sheet.setUnshownFields({});
}

LrmxForm LrmxFormOfSheet(const FormSheet &sheet, const LrmxForm &loaded)
{
    LrmxForm form = loaded;
    for (const FieldSpec &spec : FieldMap()) {
        if (HasOneCell(spec))
            form.fields[spec.id] = sheet.text(spec.cell);
    }
    // The rows the sheet shows take the first seven members' places; the members after them stay.
    QList<LrmxMember> shown(SheetLayout::FamilyRowCount);
    for (int row = 0; row < SheetLayout::FamilyRowCount; ++row) {
        if (row < loaded.family.size())
            shown[row].kept = loaded.family[row].kept;
        for (const MemberSpec &spec : MemberElements)
            shown[row].text(spec.column) = sheet.text(FamilyCell(spec.column, row));
    }
    form.family = shown + loaded.family.mid(SheetLayout::FamilyRowCount);
    while (!form.family.isEmpty() && form.family.last().isEmpty())
        form.family.removeLast();

    const FormPhoto &photo = sheet.photo();
    const FormPhoto loadedPhoto = loaded.photo.isEmpty() ? FormPhoto() : FormPhoto(loaded.photo);
    const bool samePhoto = photo.isNull() ? loadedPhoto.isNull() : photo.bytes() == loaded.photo;
    if (!samePhoto) {
        form.photo = photo.isNull() ? QByteArray() : photo.bytes();
        form.photoText.clear();
    }
    CompleteOrder(form.elements);
    return form;
}

} // namespace velmora
