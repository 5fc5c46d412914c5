#include "deck/CommitteeDeck.h"

#include "app/FormFolder.h"
#include "deck/BasicSummary.h"
#include "deck/PptxDeck.h"
#include "deck/RecommendationValues.h"
#include "deck/SelectionLine.h"
#include "formfile/FormDocument.h"
#include "material/MaterialFile.h"
#include "rules/DateText.h"
#include "word/WordDocuments.h"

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
constexpr int FindingsShape = 2;
constexpr int ExaminersShape = 5;

const QColor Red(255, 0, 0);
const QColor White(255, 255, 255);
const QColor Yellow(255, 255, 0);
const QString SummaryFont = u"方正黑体_GB18030"_s;
constexpr double SummaryPt = 22;
// Office suites set a line of a Hei face about 1.2 times its size before the spacing is applied.
constexpr double SingleLineFactor = 1.2;
// The text box keeps 3.6 pt above and below its text.
constexpr double BoxInsetsPt = 7.2;
// Far more than the title box (180 pt wide at 18 pt) can show.
constexpr qsizetype MaxTitleNameLength = 200;

void FillBasicSlide(PptxDeck &deck, int slide, const FormDocument &form, const QString &summary, bool hasMaterial)
{
    // The slide text: the summary's lines joined by CR LF; long ones are set closer.
    QStringList lines = summary.split(QRegularExpression(u"\r\n|\r|\n"_s));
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
        deck.setText(slide, TitleShape, u"一、基本情况"_s);
        deck.setFont(slide, TitleShape, u"楷体_GB2312"_s, 18, true, White);
        deck.setAlignment(slide, TitleShape, Qt::AlignLeft);
        deck.setLeft(slide, TitleShape, 15);
    } else {
        deck.setText(slide, TitleShape, name + u"同志基本情况"_s);
        deck.setFont(slide, TitleShape, SummaryFont, 18, true, White);
        deck.setAlignment(slide, TitleShape, Qt::AlignHCenter);
        deck.setLeft(slide, TitleShape, 15);
        deck.setWidth(slide, TitleShape, 180);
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
    for (const auto &cell : cells)
        deck.setCellText(slide, TableShape, cell.row, cell.column, cell.text);
}

void FillInvestigationSlide(PptxDeck &deck, int slide, const InvestigationMaterial &material)
{
    deck.setText(slide, FindingsShape, material.summary);
    deck.setLineSpacing(slide, FindingsShape, 1.4);
    if (material.summary.contains(u"主要不足"_s))
        deck.colourText(slide, FindingsShape, u"主要不足"_s, Yellow);
    // The numbering of the first nine findings ("一是" ...) stands out.
    for (int paragraph = 1; paragraph <= 9; ++paragraph)
        deck.colourParagraphStart(slide, FindingsShape, paragraph, 2, Yellow);
    deck.setText(slide, ExaminersShape, material.examiners);
    deck.setLineSpacing(slide, ExaminersShape, 1.0);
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

bool BuildCommitteeDeck(FormDocument &form, const DeckRequest &request, const QString &path, QStringList *leftOut,
                        QStringList *unreadableMaterials, QString *error,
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
            if (!materialPath.isEmpty())
                material = ReadInvestigationMaterial(materialPath, &reason);
            // One unreadable material costs only that person's material slides' contents.
            if (!reason.isEmpty() && unreadableMaterials)
                unreadableMaterials->append(materialPath + u" ("_s + reason + u')');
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
                FillInvestigationSlide(deck, deck.copySlideToEnd(InvestigationSlide), material);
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
