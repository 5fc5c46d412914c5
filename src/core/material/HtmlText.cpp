/*
 * Turns an HTML page into the same paragraph list the Word readers give, in one pass over the text
 * and without building a tree. Character references and plain text go to a Paragraphs builder,
 * which collapses blanks outside pre and keeps the paragraph under way. Tags are only named: block
 * tags end the paragraph, br adds a line break, and head and script-like elements hide their
 * content. The count is checked whenever a block ends, so the walk stops soon after the list
 * passes MaxParagraphs.
 */
#include "material/HtmlText.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Elements that start and end a block of their own.
bool IsBlock(const QString &name)
{
    static const QSet<QString> Blocks = {
        u"address"_s, u"article"_s, u"aside"_s,   u"blockquote"_s, u"body"_s,       u"caption"_s, u"center"_s,
        u"dd"_s,      u"div"_s,     u"dl"_s,      u"dt"_s,         u"figcaption"_s, u"figure"_s,  u"footer"_s,
        u"form"_s,    u"h1"_s,      u"h2"_s,      u"h3"_s,         u"h4"_s,         u"h5"_s,      u"h6"_s,
        u"header"_s,  u"hr"_s,      u"html"_s,    u"li"_s,         u"main"_s,       u"nav"_s,     u"ol"_s,
        u"p"_s,       u"pre"_s,     u"section"_s, u"table"_s,      u"tbody"_s,      u"td"_s,      u"tfoot"_s,
        u"th"_s,      u"thead"_s,   u"tr"_s,      u"ul"_s};
    return Blocks.contains(name);
}

// Elements whose content is no text of the page: it runs to their end tag unparsed.
bool IsHidden(QStringView name)
{
    return name == u"script" || name == u"style" || name == u"title" || name == u"xml" ||
           name == u"template" || name == u"noscript";
}

// Only HTML's own blanks; a no-break space, typed or from "&nbsp;", is text and never collapses.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// Unicode letters and digits count too, so "o:p" or a name in another script is read whole; the
// name ends at the first other character, usually a blank, "/" or ">".
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u':' || c == u'-' || c == u'_' || c == u'.';
}

// The character a named reference stands for: the markup characters, the blanks and the punctuation
// that Chinese office documents use; 0 for others.
char32_t NamedCharacter(QStringView name)
{
    // Names match case-sensitively ("Prime" and "prime" differ); any other name gives 0, so
    // Reference declines and the "&" stays text.
    static const QHash<QString, char32_t> Named = {
        {u"amp"_s, U'&'},         {u"lt"_s, U'<'},          {u"gt"_s, U'>'},         {u"quot"_s, U'"'},
        {u"apos"_s, U'\''},       {u"nbsp"_s, U'\u00A0'},   {u"ensp"_s, U'\u2002'},  {u"emsp"_s, U'\u2003'},
        {u"thinsp"_s, U'\u2009'}, {u"middot"_s, U'\u00B7'}, {u"mdash"_s, U'\u2014'}, {u"ndash"_s, U'\u2013'},
        {u"lsquo"_s, U'\u2018'},  {u"rsquo"_s, U'\u2019'},  {u"ldquo"_s, U'\u201C'}, {u"rdquo"_s, U'\u201D'},
        {u"hellip"_s, U'\u2026'}, {u"bull"_s, U'\u2022'},   {u"times"_s, U'\u00D7'}, {u"divide"_s, U'\u00F7'},
        {u"deg"_s, U'\u00B0'},    {u"plusmn"_s, U'\u00B1'}, {u"copy"_s, U'\u00A9'},  {u"reg"_s, U'\u00AE'},
        {u"laquo"_s, U'\u00AB'},  {u"raquo"_s, U'\u00BB'},  {u"yen"_s, U'\u00A5'},   {u"sect"_s, U'\u00A7'},
        {u"permil"_s, U'\u2030'}, {u"prime"_s, U'\u2032'},  {u"Prime"_s, U'\u2033'}};
    return Named.value(name.toString(), 0);
}

// Builds the paragraphs as the page's pieces arrive.
class Paragraphs
{
public:
    // Outside pre, a run of blanks becomes one pending space, written only before visible text and
    // never at a paragraph's start or after a line break: "  a \n b  " gives "a b". Inside pre,
    // blanks stay, "\r" is dropped and "\n" breaks the line, so CR LF gives one break.
    void text(QChar c, bool preformatted)
    {
        if (!preformatted && IsBlank(c)) {
            m_blank = !m_current.isEmpty() && !m_current.endsWith(u'\v');
            return;
        }
        if (preformatted && (c == u'\r' || c == u'\n')) {
            if (c == u'\n')
                lineBreak();
            return;
        }
        if (m_blank)
            m_current += u' ';
        m_blank = false;
        m_current += c;
    }
    void character(char32_t c)
    {
        // Code 0, values past U+10FFFF and lone surrogates become U+FFFD, so fromUcs4 gets one
        // valid code point.
        if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (m_blank)
            m_current += u' ';
        m_blank = false;
        m_current += QString::fromUcs4(&c, 1);
    }
    void lineBreak()
    {
        m_current += u'\v';
        m_blank = false;
    }
    // Ends the paragraph being built, when it holds anything.
    void end()
    {
        // An empty paragraph is dropped, so a run of block tags adds nothing; a pending blank goes
        // with it.
        if (!m_current.isEmpty())
            m_done.append(m_current + u'\r');
        m_current.clear();
        m_blank = false;
    }
    qsizetype count() const { return m_done.size(); }
    QStringList take() { return std::move(m_done); }

private:
    QStringList m_done;
    QString m_current;
    bool m_blank = false;
};

// Where the tag starting at `at` ("<" then its name) ends, past its ">", attribute values in quotes
// passed over whole; the text's end when it never closes.
qsizetype TagEnd(QStringView html, qsizetype at)
{
    // Null outside quotes, else the quote that opened the value, so `<a title="x>y">` ends after
    // its last ">".
    QChar quote;
    for (; at < html.size(); ++at) {
        const QChar c = html[at];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'>') {
            return at + 1;
        }
    }
    return html.size();
}

// A character reference at `at` ("&"): its character and its length, or nothing when it is none.
std::pair<char32_t, qsizetype> Reference(QStringView html, qsizetype at)
{
    const qsizetype end = html.indexOf(u';', at + 1);
    // A reference needs its ";" within 32 characters; otherwise the "&" is plain text, so "AT&T"
    // stays as typed.
    if (end < 0 || end - at > 32)
        return {0, 0};
    const QStringView body = html.sliced(at + 1, end - at - 1);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        bool ok = false;
        // "&#x41;" reads "41" in base 16, giving 'A' and length 6; "&#;" or an overflowing number
        // fails toUInt and leaves the "&" as text.
        const uint code = body.sliced(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        return ok ? std::pair{char32_t(code), end - at + 1} : std::pair{char32_t(0), qsizetype(0)};
    }
    const char32_t named = NamedCharacter(body);
    return named ? std::pair{named, end - at + 1} : std::pair{char32_t(0), qsizetype(0)};
}

} // namespace

DocTextResult ReadHtmlParagraphs(QStringView html)
{
    DocTextResult result;
    Paragraphs paragraphs;
    bool inHead = false;
    int preformatted = 0;
    QString name; // of the tag at hand, in lower case: one buffer for a page of millions of tags
    // Each branch moves at forward (by a reference, one character, or past a tag or comment), so
    // the walk ends.
    for (qsizetype at = 0; at < html.size();) {
        const QChar c = html[at];
        if (c == u'&') {
            if (const auto [character, length] = Reference(html, at); length > 0) {
                if (!inHead)
                    paragraphs.character(character);
                at += length;
                continue;
            }
        }
        const QChar next = at + 1 < html.size() ? html[at + 1] : QChar();
        const bool closing = next == u'/';
        const QChar first = closing && at + 2 < html.size() ? html[at + 2] : next;
        // A "<" starts markup only before a letter, "/" and a letter, "!" or "?"; "a < b" and "<3"
        // stay text.
        if (c != u'<' || !(first.isLetter() || next == u'!' || next == u'?')) {
            if (!inHead)
                paragraphs.text(c, preformatted > 0);
            ++at;
            continue;
        }
        if (html.sliced(at).startsWith(u"<!--")) {
            const qsizetype end = html.indexOf(u"-->", at + 4);
            // An unclosed comment hides the rest of the page.
            at = end < 0 ? html.size() : end + 3;
            continue;
        }
        if (next == u'!' || next == u'?') {
            at = TagEnd(html, at);
            continue;
        }
        // The name starts after "<" or "</"; "</p >" gives "p".
        qsizetype nameEnd = at + (closing ? 2 : 1);
        while (nameEnd < html.size() && IsNameChar(html[nameEnd]))
            ++nameEnd;
        name.resize(0);
        name.append(html.sliced(at + (closing ? 2 : 1), nameEnd - at - (closing ? 2 : 1)));
        // One buffer, lowered in place, keeps the loop from allocating a string per tag.
        name = std::move(name).toLower();
        at = TagEnd(html, nameEnd);
        // While inHead, text, references and br are dropped; body clears it too, so a page without
        // "</head>" still shows its body.
        if (name == u"head") {
            inHead = !closing;
        } else if (name == u"body") {
            inHead = false;
        } else if (!closing && IsHidden(name)) {
            // Only a start tag hides: everything up to "</name", in any case, is skipped unparsed,
            // and without one the rest of the page is hidden.
            const qsizetype end = html.indexOf(u"</"_s + name, at, Qt::CaseInsensitive);
            at = end < 0 ? html.size() : TagEnd(html, end);
            continue;
        } else if (name == u"br" && !inHead) {
            paragraphs.lineBreak();
        }
        // A count that never drops below zero, so a stray "</pre>" outside any pre leaves blank
        // collapsing on.
        if (name == u"pre")
            preformatted = closing ? qMax(0, preformatted - 1) : preformatted + 1;
        if (IsBlock(name)) {
            paragraphs.end();
            // Checked as each paragraph ends, so a flood of blocks stops the walk early.
            if (paragraphs.count() > MaxParagraphs) {
                result.error = u"the page has too many paragraphs"_s;
                return result;
            }
        }
    }
    // Closes the last paragraph, which a page ending in plain text leaves open.
    paragraphs.end();
    if (paragraphs.count() > MaxParagraphs) {
        result.error = u"the page has too many paragraphs"_s;
        return result;
    }
    result.paragraphs = paragraphs.take();
    return result;
}

} // namespace velmora
