#include "deck/CommitteeDeck.h"

#include "app/FontAliases.h"
#include "app/FormFolder.h"
#include "deck/BasicSummary.h"
#include "deck/PptxDeck.h"
#include "deck/RecommendationValues.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "ooxml/CellTextFit.h"
#include "ooxml/OfficeFiles.h"
#include "print/FormFonts.h"
#include "text/DateText.h"
#include "text/TextRules.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The template's slides and the shapes the deck fills on their copies.
constexpr int BasicSlide = 2;
constexpr int RecommendationSlide = 3;
constexpr int InvestigationSlide = 4;
constexpr int SummaryShape = 1;
constexpr int TitleShape = 2;
constexpr int TableShape = 3;
constexpr int InvestigationTitleShape = 1;
constexpr int FindingsShape = 2;
constexpr int OpinionsShape = 4;
constexpr int ExaminersShape = 5;

const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
const QColor Yellow(255, 255, 0);
const QString SummaryFont = u"方正黑体_GB18030"_s;
constexpr double SummaryPt = 22;
// Office suites set a line of a Hei face about 1.2 times its size before the spacing is applied.
constexpr double SingleLineFactor = 1.2;
// The text box keeps 3.6 pt above and below its text, and 7.2 pt at either side.
constexpr double BoxInsetsPt = 7.2;
constexpr double BoxSideInsetsPt = 14.4;
// The section headings of every slide: the template's face and size.
const QString HeadingFont = u"黑体"_s;
constexpr double HeadingPt = 32;
constexpr double TitlePt = 18;
// The findings shrink in half points to this size; what does not fit then goes on on another slide.
constexpr double FindingsPt = 22;
constexpr double SmallestFindingsPt = 14;
constexpr double FindingsSpacing = 1.4;
const QString InvestigationTitle = u"三、考察情况"_s;
// The face of the findings and of the words on the opinions.
const QString FindingsFont = u"楷体"_s;
// The opinions solicited: the end of the template's heading, before the material's words, and the
// template's spacing.
const QString OpinionsMarker = u"征求意见情况："_s;
constexpr double OpinionsSpacing = 1.3;
// The recommendation table's text, and the smallest size a long value shrinks to.
constexpr double TablePt = 18;
constexpr double SmallestTablePt = 10;

// Far more than the title box (180 pt wide at 18 pt) can show.
constexpr qsizetype MaxTitleNameLength = 200;

// Widths are measured at this size in pixels and counted in ems: the face's outlines scale linearly.
constexpr int MeasureEmPx = 100;
// The space an office suite may set between a Chinese character and a Latin letter or digit beside it.
constexpr double ChineseLatinGapEm = 0.25;
// Lines are broken by the measured widths with this share of the box's width in hand, so that no
// viewer, rounding advances its own way, wraps them again.
constexpr double WidthReserve = 0.94;

// A paragraph measured in the face its box shows it in: its label stays whole on the first line, and
// the lines after it start under the label's end.
struct MeasuredParagraph
{
    QString label;
    QString text;
    double labelEm = 0;
    QList<double> advancesEm; // one per UTF-16 unit of the text
};

// The face a box names where it is installed, else the face the program's aliases give it, which is
// what an office suite on this machine shows.
QFont MeasureFont(const QString &face, bool bold)
{
    const QString installed = InstalledFace({face, AliasedFace(face)});
    QFont font(installed.isEmpty() ? face : installed);
    font.setPixelSize(MeasureEmPx);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

bool IsChinese(QChar c)
{
    return c.unicode() >= 0x2E80 && !c.isSurrogate();
}

MeasuredParagraph Measured(const QFontMetricsF &metrics, const QString &label, const QString &text)
{
    const double em = MeasureEmPx;
    MeasuredParagraph paragraph{label, text, metrics.horizontalAdvance(label) / em, {}};
    paragraph.advancesEm.reserve(text.size());
    // A text repeats its characters: each is measured once.
    QHash<char32_t, double> advances;
    QChar before = label.isEmpty() ? QChar() : label.back();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // LibreOffice sets a narrow space between Chinese and Latin letters or digits ("第 3 中学").
        const QChar c = text.at(i);
        const double gap =
            !before.isNull() && !before.isSpace() && !c.isSpace() && IsChinese(before) != IsChinese(c)
                ? ChineseLatinGapEm
                : 0;
        before = c;
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char32_t character = pair ? QChar::surrogateToUcs4(c, text.at(i + 1)) : c.unicode();
        auto advance = advances.find(character);
        if (advance == advances.end())
            advance = advances.insert(character, metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1)) / em);
        paragraph.advancesEm.append(*advance + gap);
        if (pair)
            paragraph.advancesEm.append(0);
        i += pair;
    }
    return paragraph;
}

QList<MeasuredParagraph> Measured(const QFontMetricsF &metrics, const QStringList &paragraphs)
{
    QList<MeasuredParagraph> measured;
    for (const QString &paragraph : paragraphs)
        measured.append(Measured(metrics, QString(), paragraph));
    return measured;
}

// Where the paragraph's lines after its first begin at `sizePt` in a box `widthPt` wide inside its insets.
QList<qsizetype> LineBreaks(const MeasuredParagraph &paragraph, double sizePt, double widthPt)
{
    const double column = std::max(widthPt * WidthReserve / sizePt - paragraph.labelEm, 1.0);
    return LineBreakOffsets(paragraph.text, paragraph.advancesEm, column);
}

// The paragraphs broken into lines as above.
QList<QStringList> BrokenLines(const QList<MeasuredParagraph> &paragraphs, double sizePt, double widthPt)
{
    QList<QStringList> broken;
    for (const MeasuredParagraph &paragraph : paragraphs) {
        QStringList lines;
        qsizetype from = 0;
        for (const qsizetype at : LineBreaks(paragraph, sizePt, widthPt)) {
            lines.append(paragraph.text.sliced(from, at - from));
            from = at;
        }
        lines.append(paragraph.text.sliced(from));
        lines.first().prepend(paragraph.label);
        broken.append(lines);
    }
    return broken;
}

qsizetype LineCount(const QList<MeasuredParagraph> &paragraphs, double sizePt, double widthPt)
{
    qsizetype lines = 0;
    for (const MeasuredParagraph &paragraph : paragraphs)
        lines += 1 + LineBreaks(paragraph, sizePt, widthPt).size();
    return lines;
}

qsizetype LineCount(const QList<QStringList> &paragraphs)
{
    qsizetype lines = 0;
    for (const QStringList &paragraph : paragraphs)
        lines += paragraph.size();
    return lines;
}

// The largest size in half points from `largest` down to `smallest` at which the paragraphs fit a
// text box of the slide's shape at `spacing`; 0 when they do not fit even at the smallest.
double FittingBoxSize(const PptxDeck &deck, int slide, int shape, const QList<MeasuredParagraph> &paragraphs,
                      double largest, double smallest, double spacing)
{
    const double width = deck.width(slide, shape) - BoxSideInsetsPt;
    const double height = deck.height(slide, shape) - BoxInsetsPt;
    for (double size = largest; size >= smallest; size -= 0.5) {
        if (LineCount(paragraphs, size, width) * size * SingleLineFactor * spacing <= height)
            return size;
    }
    return 0;
}

void FillBasicSlide(PptxDeck &deck, int slide, const FormDocument &form, const SummaryParagraphs &summary,
                    bool hasMaterial)
{
    // The slide's lines are broken here, by the widths of the face it is shown in, and each is a line of
    // its own in the box, so no viewer breaks them elsewhere. The lines of a post after the first start
    // under the text after its label, by a hanging indent of the label's width.
    const QFontMetricsF metrics(MeasureFont(SummaryFont, true));
    const QList<MeasuredParagraph> paragraphs = {Measured(metrics, QString(), summary.sentence),
                                                 Measured(metrics, DutyLabel, summary.duty),
                                                 Measured(metrics, OpinionLabel, summary.opinion)};
    const double boxWidth = deck.width(slide, SummaryShape) - BoxSideInsetsPt;
    const double boxHeight = deck.height(slide, SummaryShape);
    // A long summary shrinks so that it stays on the slide; long ones are set closer.
    double size = SummaryPt;
    QList<QStringList> lines = BrokenLines(paragraphs, size, boxWidth);
    const auto spacingOf = [](qsizetype count) { return count > 9 ? 1.3 : 1.5; };
    while (size > SmallestSummaryPt &&
           SummaryFontSize(LineCount(lines), spacingOf(LineCount(lines)), boxHeight) < size) {
        size -= 0.5;
        lines = BrokenLines(paragraphs, size, boxWidth);
    }
    const double spacing = spacingOf(LineCount(lines));
    // Lines beyond those that fit at the smallest size could not show.
    const qsizetype showable =
        std::max<qsizetype>(1, qsizetype((boxHeight - BoxInsetsPt) / (size * SingleLineFactor * spacing)));
    for (qsizetype extra = LineCount(lines) - showable; extra > 0;) {
        const qsizetype cut = std::min(extra, lines.last().size());
        lines.last().resize(lines.last().size() - cut);
        if (lines.last().isEmpty())
            lines.removeLast();
        extra -= cut;
    }
    QStringList text;
    for (const QStringList &paragraph : std::as_const(lines))
        text.append(paragraph.join(u'\v'));
    deck.setBackgroundGradient(slide, Red, Red);
    deck.setText(slide, SummaryShape, TrimText(text.join(u"\r\n"_s)));
    deck.setHangingPunctuation(slide, SummaryShape, true);
    deck.setFont(slide, SummaryShape, SummaryFont, size, true, White);
    deck.setLineSpacing(slide, SummaryShape, spacing);
    // Set as broken: justified, a line that a word sent short would have its gaps stretched.
    deck.setAlignment(slide, SummaryShape, Qt::AlignLeft);
    for (int paragraph = 2; paragraph <= 3; ++paragraph) {
        const double label = paragraphs.at(paragraph - 1).labelEm * size;
        deck.setParagraphIndent(slide, SummaryShape, paragraph, label, -label);
    }
    deck.setLeft(slide, SummaryShape, 210);
    // The title box shows some ten characters a line, so a longer name could not show whole.
    const QString name = TrimText(form.sheet().text(FieldKey::Name).left(MaxTitleNameLength)).remove(u'，');
    // A highlight that is not there (an empty name) is passed over.
    for (const QString &highlight : {name, u"现任职务"_s, u"任免意见"_s}) {
        if (!highlight.isEmpty())
            deck.colourText(slide, SummaryShape, highlight, Yellow);
    }
    if (hasMaterial) {
        // A section heading like those of the recommendation and investigation slides.
        deck.setText(slide, TitleShape, u"一、基本情况"_s);
        deck.setFont(slide, TitleShape, HeadingFont, HeadingPt, true, White);
        deck.setAlignment(slide, TitleShape, Qt::AlignLeft);
        deck.setLeft(slide, TitleShape, 15);
    } else {
        // The title stays on one line of the box: a long name sets it smaller.
        const QString title = name + u"同志基本情况"_s;
        deck.setText(slide, TitleShape, title);
        deck.setWidth(slide, TitleShape, 180);
        const double oneLine =
            (deck.width(slide, TitleShape) - BoxSideInsetsPt) * 0.97 / TextWidthEm(title, false);
        deck.setFont(slide, TitleShape, SummaryFont, std::clamp(std::floor(oneLine * 2) / 2, 1.0, TitlePt),
                     true, White);
        deck.setAlignment(slide, TitleShape, Qt::AlignHCenter);
        deck.setLeft(slide, TitleShape, 15);
    }
    if (const QImage photo = form.photo().medium(); !photo.isNull())
        deck.addPicture(slide, photo, QRectF(22, 80, 165, 200));
}

void FillRecommendationSlide(PptxDeck &deck, int slide, const RecommendationFigures &figures)
{
    const struct
    {
        int row;
        int column;
        const QString &text;
    } cells[] = {
        {6, 1, figures.position},  {6, 2, figures.name},           {6, 3, figures.ballots},
        {6, 4, figures.votes},     {6, 5, figures.talks},          {6, 6, figures.recommenders},
        {7, 4, figures.voteShare}, {7, 6, figures.recommendShare},
    };
    for (const auto &cell : cells) {
        deck.setCellText(slide, TableShape, cell.row, cell.column, cell.text);
        // A long text is set smaller to keep its cell, and the table on the slide, as they are.
        const QSizeF room = deck.cellTextSize(slide, TableShape, cell.row, cell.column);
        const QStringList lines = cell.text.split(QRegularExpression(u"\r\n|\r|\n"_s));
        double size = TablePt;
        while (size > SmallestTablePt &&
               WrappedLineCount(lines, room.width(), size, false) * size * SingleLineFactor > room.height())
            size -= 0.5;
        if (size < TablePt)
            deck.setCellFontSize(slide, TableShape, cell.row, cell.column, size);
    }
}

// Fills one investigation slide with findings; only the last of a person's slides shows the
// opinions solicited (unless they went on among the findings) and the examiners, so that the findings
// never run under them. `numbered` is the first paragraph that opens with its numbering ("一是"): on a
// slide that goes on with a paragraph begun before, the second.
void FillInvestigationSlide(PptxDeck &deck, int slide, const QStringList &findings, double sizePt,
                            bool continued, int numbered, const InvestigationMaterial *last,
                            double opinionsPt)
{
    deck.setText(slide, FindingsShape, findings.join(u"\r\n"_s));
    deck.setFontSize(slide, FindingsShape, sizePt);
    deck.setLineSpacing(slide, FindingsShape, FindingsSpacing);
    deck.colourText(slide, FindingsShape, u"主要不足"_s, Yellow);
    // The numbering of the first nine findings ("一是" ...) stands out.
    for (int paragraph = numbered; paragraph <= 9; ++paragraph)
        deck.colourParagraphStart(slide, FindingsShape, paragraph, 2, Yellow);
    if (continued)
        deck.setText(slide, InvestigationTitleShape, InvestigationTitle + u"（续）"_s);
    // A material that says nothing of them leaves the template's words on the opinions.
    if (last && opinionsPt > 0) {
        if (!last->opinions.isEmpty())
            deck.setTextAfter(slide, OpinionsShape, OpinionsMarker, last->opinions);
        deck.setFontSize(slide, OpinionsShape, opinionsPt);
    } else {
        deck.setText(slide, OpinionsShape, QString());
    }
    if (last) {
        deck.setText(slide, ExaminersShape, last->examiners);
        deck.setLineSpacing(slide, ExaminersShape, 1.0);
    } else {
        deck.setText(slide, ExaminersShape, QString());
    }
}

// The start of the paragraphs that could show in the shape's box at the findings' smallest size: what
// lies beyond could not fit, so a paragraph of megabytes costs no more than a full box per slide.
QStringList ShowablePart(const PptxDeck &deck, int slide, int shape, const QStringList &paragraphs)
{
    // No character is narrower than a fifth of an em, and no line lower than an em.
    const qsizetype room = qsizetype((deck.width(slide, shape) / (SmallestFindingsPt * 0.2) + 1) *
                                     (deck.height(slide, shape) / SmallestFindingsPt + 1));
    QStringList showable;
    qsizetype used = 0;
    for (const QString &paragraph : paragraphs) {
        if (used > room)
            break;
        showable.append(paragraph.left(room + 1 - used));
        used += showable.last().size() + 1;
    }
    return showable;
}

// The start of the examiners' block that a slide of findings could show (see ShowablePart), in no more
// lines than its box holds at the findings' smallest size: a block of megabytes, or of a million line
// breaks, costs no more than a slide.
QString ShowableExaminers(const PptxDeck &deck, int slide, const QString &examiners)
{
    const qsizetype lines = qsizetype(deck.height(slide, FindingsShape) / SmallestFindingsPt + 1);
    qsizetype end = ShowablePart(deck, slide, FindingsShape, {examiners}).constFirst().size();
    qsizetype line = 1;
    for (qsizetype at = 0; at < end; ++at) {
        const QChar c = examiners.at(at);
        // A paragraph ends at CR LF, CR or LF, a line also at a line break.
        const bool lineEnd = c == u'\v' || c == u'\n' ||
                             (c == u'\r' && (at + 1 == examiners.size() || examiners.at(at + 1) != u'\n'));
        if (lineEnd && ++line > lines)
            end = at;
    }
    return examiners.first(end);
}

// The investigation slides of a person: the findings as large as they fit, down to the smallest
// size; what does not fit then goes on, whole paragraphs at a time where one fits a slide, else line
// by line, on slides of the same title and "（续）". The opinions solicited shrink the same way in
// their own box; when they do not fit it even at the smallest size, they follow the findings. Answers
// what of the material is left out, for a failure's detail: findings beyond the slides a deck takes of
// them, an examiners' block beyond a slide; empty when the slides show it whole.
QString AddInvestigationSlides(PptxDeck &deck, const InvestigationMaterial &material)
{
    QStringList paragraphs = material.summary.split(QRegularExpression(u"\r\n|\r|\n"_s));
    int slide = deck.copySlideToEnd(InvestigationSlide);
    if (slide == 0)
        return {};
    InvestigationMaterial shown = material;
    shown.examiners = ShowableExaminers(deck, slide, material.examiners);
    const auto leftOut = [&](bool findings) {
        QStringList parts;
        if (findings)
            parts.append(u"more than %1 investigation slides"_s.arg(MaxInvestigationSlides));
        if (shown.examiners.size() < material.examiners.size())
            parts.append(u"an examiners' block longer than a slide"_s);
        return parts.join(u"; "_s);
    };
    const QFontMetricsF metrics(MeasureFont(FindingsFont, false));
    // The template's heading on the opinions, then the material's words or else the template's own.
    QString opinions = deck.text(slide, OpinionsShape);
    if (const qsizetype heading = opinions.indexOf(OpinionsMarker);
        heading >= 0 && !material.opinions.isEmpty())
        opinions = opinions.left(heading + OpinionsMarker.size()) + material.opinions;
    const double opinionsPt = ShowablePart(deck, slide, OpinionsShape, {opinions}) == QStringList{opinions}
                                  ? FittingBoxSize(deck, slide, OpinionsShape, Measured(metrics, {opinions}),
                                                   FindingsPt, SmallestFindingsPt, OpinionsSpacing)
                                  : 0;
    if (opinionsPt == 0) {
        while (!paragraphs.isEmpty() && TrimText(paragraphs.last()).isEmpty())
            paragraphs.removeLast();
        paragraphs.append(opinions);
    }
    bool continued = false;
    int numbered = 1;
    for (int count = 1;; ++count, slide = deck.copySlideToEnd(InvestigationSlide)) {
        if (slide == 0)
            return leftOut(false);
        const QStringList showable = ShowablePart(deck, slide, FindingsShape, paragraphs);
        const QList<MeasuredParagraph> measured = Measured(metrics, showable);
        const double size = showable == paragraphs
                                ? FittingBoxSize(deck, slide, FindingsShape, measured, FindingsPt,
                                                 SmallestFindingsPt, FindingsSpacing)
                                : 0;
        if (size > 0) {
            FillInvestigationSlide(deck, slide, paragraphs, size, continued, numbered, &shown, opinionsPt);
            return leftOut(false);
        }
        // At the smallest size: the whole paragraphs that fit, then the lines of the next that still do.
        const double width = deck.width(slide, FindingsShape) - BoxSideInsetsPt;
        qsizetype room = qsizetype((deck.height(slide, FindingsShape) - BoxInsetsPt) /
                                   (SmallestFindingsPt * SingleLineFactor * FindingsSpacing));
        QStringList onSlide;
        for (const MeasuredParagraph &paragraph : measured) {
            const QList<qsizetype> breaks = LineBreaks(paragraph, SmallestFindingsPt, width);
            if (breaks.size() < room) {
                onSlide.append(paragraph.text);
                room -= breaks.size() + 1;
                continue;
            }
            if (room > 0)
                onSlide.append(paragraph.text.left(breaks.at(room - 1)));
            break;
        }
        if (onSlide.isEmpty()) // a box too small for a line shows what it can
            onSlide = showable.mid(0, 1);
        if (count == MaxInvestigationSlides) {
            FillInvestigationSlide(deck, slide, onSlide, SmallestFindingsPt, continued, numbered, &shown, 0);
            return leftOut(true);
        }
        FillInvestigationSlide(deck, slide, onSlide, SmallestFindingsPt, continued, numbered, nullptr, 0);
        // The paragraphs shown whole are done; one shown in part goes on on the next slide.
        qsizetype whole = 0;
        while (whole < onSlide.size() && onSlide.at(whole).size() == paragraphs.at(whole).size())
            ++whole;
        const bool split = whole < onSlide.size();
        if (split)
            paragraphs[whole].remove(0, onSlide.at(whole).size());
        paragraphs.remove(0, whole);
        numbered = split ? 2 : 1;
        continued = true;
    }
}

} // namespace

double SummaryFontSize(qsizetype lines, double spacing, double boxHeightPt)
{
    double size = SummaryPt;
    while (size > SmallestSummaryPt && lines * size * SingleLineFactor * spacing > boxHeightPt - BoxInsetsPt)
        size -= 0.5;
    return size;
}

QString CommitteeDeckFileName(QDate today)
{
    return u"常委会汇报PPT_"_s + today.toString(u"yyyyMMdd") + u".pptx"_s;
}

bool BuildCommitteeDeck(FormDocument &form, const DeckRequest &request, const QString &path,
                        QStringList *leftOut, QList<UnreadableMaterial> *unreadableMaterials,
                        Failure &failure, const std::function<bool()> &next, QList<UnusedPhoto> *unusedPhotos)
{
    const auto fail = [&](Failure::Cause cause, const QString &detail = {}) {
        failure = {Failure::WriteDeck, cause, path, detail};
        return false;
    };
    // Built in memory from the embedded template and written once, so a failure leaves the old deck.
    PptxDeck deck;
    if ((failure = deck.open(TemplatePath(u"PPT"_s, u".pptx"_s))))
        return false;

    int people = 0;
    for (const QString &line : request.lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        InvestigationMaterial material;
        const QString materialPath =
            chosen.hasMaterial ? MaterialPath(request.storageFolder, chosen.name) : QString();
        if (chosen.hasMaterial) {
            Failure unread;
            // A name that makes no file name has no material either; the reader takes the .docx of the
            // same name when only that exists.
            if (materialPath.isEmpty() ||
                (!QFileInfo::exists(materialPath) && !QFileInfo::exists(materialPath + u'x')))
                unread = {Failure::ReadMaterial,
                          Failure::Missing,
                          materialPath.isEmpty() ? MaterialFileName(chosen.name) : materialPath,
                          {}};
            else
                material = ReadInvestigationMaterial(materialPath, unread);
            // One unreadable material costs only that person's material slides' contents.
            if (unread && unreadableMaterials)
                unreadableMaterials->append({chosen.name, unread});
        }
        const QString formPath = SelectedFormPath(request.formFolder, chosen);
        FormFileContents contents;
        if (formPath.isEmpty() || ReadFormFile(formPath, contents)) {
            if (leftOut)
                leftOut->append(ShownName(chosen.name.isEmpty() ? line : chosen.name));
        } else {
            form.takeFormFile(contents);
            ++people;
            FillBasicSlide(deck, deck.copySlideToEnd(BasicSlide), form,
                           BasicSummaryParagraphs(form.sheet(), request.cutoff, request.today),
                           chosen.hasMaterial);
            if (const UnusedPhoto unused = UnusedPhotoOf(contents.picFile, form.photo());
                unused && unusedPhotos)
                unusedPhotos->append(unused);
            if (chosen.hasMaterial) {
                FillRecommendationSlide(deck, deck.copySlideToEnd(RecommendationSlide),
                                        RecommendationValues(material.recommendation, chosen.name,
                                                             ProposedAppointmentText(form.sheet())));
                // What a material holds beyond the slides' bound is named, never dropped unseen.
                if (const QString omitted = AddInvestigationSlides(deck, material);
                    !omitted.isEmpty() && unreadableMaterials)
                    unreadableMaterials->append(
                        {chosen.name,
                         {Failure::ReadMaterial, Failure::TooLarge,
                          QFileInfo::exists(materialPath) ? materialPath : materialPath + u'x', omitted},
                         true});
            }
        }
        if (next && !next())
            return fail(Failure::Stopped);
    }
    if (people == 0)
        return fail(Failure::NoReadableForm);
    for (int slide : {InvestigationSlide, RecommendationSlide, BasicSlide})
        deck.deleteSlide(slide);
    failure = deck.saveAs(path);
    return !failure;
}

} // namespace velmora
