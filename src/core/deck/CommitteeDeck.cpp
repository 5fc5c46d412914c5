#include "deck/CommitteeDeck.h"

#include "app/FormFolder.h"
#include "deck/BasicSummary.h"
#include "deck/PptxDeck.h"
#include "deck/RecommendationValues.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "ooxml/CellTextFit.h"
#include "ooxml/OfficeFiles.h"
#include "rules/DateText.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QRegularExpression>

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
// The recommendation table's text, and the smallest size a long value shrinks to.
constexpr double TablePt = 18;
constexpr double SmallestTablePt = 10;

// The largest size in half points from `largest` down to `smallest` at which the paragraphs fit a
// text box of the slide's shape at `spacing`; 0 when they do not fit even at the smallest.
double FittingBoxSize(const PptxDeck &deck, int slide, int shape, const QStringList &paragraphs, double largest,
                      double smallest, double spacing)
{
    const double width = deck.width(slide, shape) - BoxSideInsetsPt;
    const double height = deck.height(slide, shape) - BoxInsetsPt;
    for (double size = largest; size >= smallest; size -= 0.5) {
        if (WrappedLineCount(paragraphs, width, size, false) * size * SingleLineFactor * spacing <= height)
            return size;
    }
    return 0;
}

// Far more than the title box (180 pt wide at 18 pt) can show.
constexpr qsizetype MaxTitleNameLength = 200;

void FillBasicSlide(PptxDeck &deck, int slide, const FormDocument &form, const QString &summary, bool hasMaterial)
{
    // The slide text: the summary's lines joined by CR LF; long ones are set closer. A continued post
    // starts under the text after its label ("现任职务：", five characters of one em), not under ten
    // narrow blanks.
    QStringList lines = summary.split(QRegularExpression(u"\r\n|\r|\n"_s));
    for (QString &line : lines) {
        if (line.startsWith(QString(10, u' ')))
            line.replace(0, 10, QString(5, QChar(0x3000)));
    }
    const double spacing = lines.size() > 9 ? 1.3 : 1.5;
    // Lines beyond those that fit at the smallest size could not show: they are not laid out, so a
    // field of megabytes costs no more than a full slide.
    const double boxHeight = deck.height(slide, SummaryShape);
    const auto showable = qsizetype((boxHeight - BoxInsetsPt) / (SmallestSummaryPt * SingleLineFactor * spacing));
    if (lines.size() > qMax<qsizetype>(1, showable))
        lines.resize(qMax<qsizetype>(1, showable));
    const QString text = TrimText(lines.join(u"\r\n"_s));
    deck.setBackgroundGradient(slide, Red, Red);
    deck.setText(slide, SummaryShape, text);
    deck.setHangingPunctuation(slide, SummaryShape, true);
    // A long summary shrinks so that it stays on the slide.
    deck.setFont(slide, SummaryShape, SummaryFont,
                 SummaryFontSize(lines.size(), spacing, boxHeight), true, White);
    deck.setLineSpacing(slide, SummaryShape, spacing);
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
        const double oneLine = (deck.width(slide, TitleShape) - BoxSideInsetsPt) * 0.97 / TextWidthEm(title, false);
        deck.setFont(slide, TitleShape, SummaryFont, std::clamp(std::floor(oneLine * 2) / 2, 1.0, TitlePt), true,
                     White);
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
        {6, 1, figures.position}, {6, 2, figures.name},         {6, 3, figures.ballots},
        {6, 4, figures.votes},    {6, 5, figures.talks},        {6, 6, figures.recommenders},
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
// opinions solicited and the examiners, so that the findings never run under them.
void FillInvestigationSlide(PptxDeck &deck, int slide, const QStringList &findings, double sizePt, bool continued,
                            const InvestigationMaterial *last)
{
    deck.setText(slide, FindingsShape, findings.join(u"\r\n"_s));
    deck.setFontSize(slide, FindingsShape, sizePt);
    deck.setLineSpacing(slide, FindingsShape, FindingsSpacing);
    deck.colourText(slide, FindingsShape, u"主要不足"_s, Yellow);
    // The numbering of the first nine findings ("一是" ...) stands out.
    for (int paragraph = 1; paragraph <= 9; ++paragraph)
        deck.colourParagraphStart(slide, FindingsShape, paragraph, 2, Yellow);
    if (continued)
        deck.setText(slide, InvestigationTitleShape, InvestigationTitle + u"（续）"_s);
    if (last) {
        deck.setText(slide, ExaminersShape, last->examiners);
        deck.setLineSpacing(slide, ExaminersShape, 1.0);
    } else {
        deck.setText(slide, OpinionsShape, QString());
        deck.setText(slide, ExaminersShape, QString());
    }
}

// The investigation slides of a person: the findings as large as they fit, down to the smallest
// size; what does not fit then goes on, whole paragraphs at a time, on slides of the same title and
// "（续）".
void AddInvestigationSlides(PptxDeck &deck, const InvestigationMaterial &material)
{
    QStringList paragraphs = material.summary.split(QRegularExpression(u"\r\n|\r|\n"_s));
    bool continued = false;
    for (;;) {
        const int slide = deck.copySlideToEnd(InvestigationSlide);
        if (slide == 0)
            return;
        const double size = FittingBoxSize(deck, slide, FindingsShape, paragraphs, FindingsPt, SmallestFindingsPt,
                                           FindingsSpacing);
        if (size > 0 || paragraphs.size() < 2) {
            FillInvestigationSlide(deck, slide, paragraphs, size > 0 ? size : SmallestFindingsPt, continued, &material);
            return;
        }
        qsizetype shown = 1;
        while (shown + 1 < paragraphs.size() &&
               FittingBoxSize(deck, slide, FindingsShape, paragraphs.mid(0, shown + 1), SmallestFindingsPt,
                              SmallestFindingsPt, FindingsSpacing) > 0)
            ++shown;
        FillInvestigationSlide(deck, slide, paragraphs.mid(0, shown), SmallestFindingsPt, continued, nullptr);
        paragraphs.remove(0, shown);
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

QString UnreadableMaterialText(const UnreadableMaterial &material)
{
    return u"%1%2同志的考察材料“%3”，其幻灯片未含考察材料。"_s.arg(material.missing ? u"找不到"_s : u"无法读取"_s,
                                                               material.person, QFileInfo(material.path).fileName());
}

QString CommitteeDeckFileName(QDate today)
{
    return u"常委会汇报PPT_"_s + today.toString(u"yyyyMMdd") + u".pptx"_s;
}

bool BuildCommitteeDeck(FormDocument &form, const DeckRequest &request, const QString &path, QStringList *leftOut,
                        QList<UnreadableMaterial> *unreadableMaterials, QString *error,
                        const std::function<bool()> &next)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Built in memory from the embedded template and written once, so a failure leaves the old deck.
    PptxDeck deck;
    if (!deck.open(TemplatePath(u"PPT"_s, u".pptx"_s)))
        return fail(deck.errorString());

    int people = 0;
    for (const QString &line : request.lines) {
        const SelectionLine chosen = ParseSelectionLine(line);
        InvestigationMaterial material;
        if (chosen.hasMaterial) {
            const QString materialPath = MaterialPath(request.storageFolder, chosen.name);
            QString reason;
            // A name that makes no file name has no material either; the reader takes the .docx of the
            // same name when only that exists.
            const bool missing = materialPath.isEmpty() ||
                                 (!QFileInfo::exists(materialPath) && !QFileInfo::exists(materialPath + u'x'));
            if (missing)
                reason = u"the file does not exist"_s;
            else
                material = ReadInvestigationMaterial(materialPath, &reason);
            // One unreadable material costs only that person's material slides' contents.
            if (!reason.isEmpty() && unreadableMaterials)
                unreadableMaterials->append({chosen.name,
                                             materialPath.isEmpty() ? MaterialFileName(chosen.name) : materialPath,
                                             reason, missing});
        }
        const QString formPath = SelectedFormPath(request.formFolder, chosen);
        if (formPath.isEmpty() || form.LoadFormFile(formPath)) {
            if (leftOut)
                leftOut->append(chosen.name.isEmpty() ? line : chosen.name);
        } else {
            ++people;
            const QString summary = BuildBasicSummary(form.sheet(), request.cutoff, u"\n"_s, request.today);
            FillBasicSlide(deck, deck.copySlideToEnd(BasicSlide), form, summary, chosen.hasMaterial);
            if (chosen.hasMaterial) {
                FillRecommendationSlide(deck, deck.copySlideToEnd(RecommendationSlide),
                                        RecommendationValues(material.recommendation, chosen.name,
                                                             ProposedAppointmentText(form.sheet())));
                AddInvestigationSlides(deck, material);
            }
        }
        if (next && !next())
            return fail(u"stopped by the user; nothing written"_s);
    }
    if (people == 0)
        return fail(u"no line names a readable form; nothing written"_s);
    for (int slide : {InvestigationSlide, RecommendationSlide, BasicSlide})
        deck.deleteSlide(slide);
    if (!deck.saveAs(path))
        return fail(deck.errorString());
    return true;
}
