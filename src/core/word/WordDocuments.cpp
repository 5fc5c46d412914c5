#include "word/WordDocuments.h"

#include "material/MaterialFile.h"
#include "ooxml/CellTextFit.h"
#include "ooxml/OfficeFiles.h"
#include "print/BoxText.h"
#include "print/PrintedForm.h"
#include "rules/Ages.h"
#include "sheet/FieldMap.h"
#include "sheet/FormSheet.h"
#include "text/DateText.h"
#include "text/TextRules.h"
#include "word/DocxDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

constexpr int FamilyRows = 7;
// The smallest size long texts shrink to before their row grows, as on the printed form.
constexpr double SmallestTextPt = 5.0;
// The field whose row gives room to the others of its page and takes what the page has left.
const QString FlexibleField = u"resume"_s;

// What MaxFieldPages pages of A4 hold: no more lines than at the smallest size, nor more characters than
// those lines at a fifth of an em each (no character is narrower).
constexpr double PageWidthPt = 595.3;
constexpr double PageHeightPt = 841.9;
constexpr qsizetype MaxFieldLines =
    qsizetype(MaxFieldPages * PageHeightPt / (SmallestTextPt * FittedLinePitch));
constexpr qsizetype MaxFieldCharacters = MaxFieldLines * qsizetype(PageWidthPt / (SmallestTextPt * 0.2));

// The start of the text that MaxFieldPages pages hold; `cut` is set when that is not all of it.
QString OnFieldPages(const QString &text, bool &cut)
{
    qsizetype end = std::min(text.size(), MaxFieldCharacters);
    qsizetype lines = 1;
    for (qsizetype at = 0; at < end; ++at) {
        const QChar c = text.at(at);
        // A line ends at CR LF, CR or LF, as ParagraphLines reads them.
        const bool lineEnd =
            c == u'\n' || (c == u'\r' && (at + 1 == text.size() || text.at(at + 1) != u'\n'));
        if (lineEnd && ++lines > MaxFieldLines)
            end = at;
    }
    if (end < text.size() && text.at(end).isLowSurrogate())
        --end;
    cut = cut || end < text.size();
    return text.first(end);
}

// The field a bookmark of the documents holds, as the form names it; a cell without a bookmark holds a
// family member's text.
QString FieldLabel(const QString &bookmark)
{
    static const QHash<QString, QString> OwnNames = {
        {u"name1"_s, u"姓名"_s},        {u"name2"_s, u"姓名"_s},
        {u"country"_s, u"籍贯"_s},      {u"growplace"_s, u"出生地"_s},
        {u"edu"_s, u"学历"_s},          {u"institution"_s, u"毕业院校系及专业"_s},
        {u"reason"_s, u"任免理由"_s},   {u"examin"_s, u"年度考核结果"_s},
        {u"mztj"_s, u"民主推荐情况"_s}, {u"opinion"_s, u"审批单位意见"_s},
    };
    if (bookmark.isEmpty())
        return u"家庭主要成员及重要社会关系"_s;
    if (const FieldSpec *field = FieldByKey(bookmark))
        return field->label.toString();
    return OwnNames.value(bookmark, bookmark);
}

QString Trimmed(const FormSheet &sheet, FieldKey field)
{
    return TrimText(sheet.text(field));
}

QString Dotted(const FormSheet &sheet, FieldKey field)
{
    return DottedYearMonth(sheet.text(field));
}

} // namespace

const WordDocumentSpec &SpecOf(WordDocumentKind kind)
{
    static const WordDocumentSpec specs[] = {
        {WordDocumentKind::Approval, u"GSB"_s, u"_干部任免审批表.docx"_s, u"干部任免审批表文档(*.docx)"_s,
         u"创建干部任免审批表"_s, u"干部任免审批表"_s},
        {WordDocumentKind::Submission, u"CBB"_s, u"_干部任免呈报表.docx"_s, u"干部任免呈报表文档(*.docx)"_s,
         u"创建干部任免呈报表"_s, u"干部任免呈报表"_s},
        {WordDocumentKind::Review, u"BEF"_s, u"_干部任前资格审查表.docx"_s,
         u"干部任前资格审查表文档(*.docx)"_s, u"创建干部任前资格审查表"_s, u"干部任前资格审查表"_s},
    };
    return specs[int(kind)];
}

DocumentFill ApprovalFill(const FormSheet &sheet, QDate reference, QDate today)
{
    using enum FieldKey;
    DocumentFill fill;
    fill.withPhoto = true;
    auto &b = fill.bookmarks;
    b.append({u"name"_s, Trimmed(sheet, Name)});
    b.append({u"sex"_s, Trimmed(sheet, Sex)});
    b.append({u"birthday"_s, BirthWithAge(sheet.text(Birthday), reference, today)});
    b.append({u"birthplace"_s, Dotted(sheet, Birthplace)});
    b.append({u"native"_s, Trimmed(sheet, Native)});
    b.append({u"nation"_s, Trimmed(sheet, Nation)});
    b.append({u"worktime"_s, Dotted(sheet, WorkTime)});
    b.append({u"partytime"_s, Dotted(sheet, PartyTime)});
    b.append({u"health"_s, Trimmed(sheet, Health)});
    b.append({u"prof"_s, Dotted(sheet, Prof)});
    b.append({u"special"_s, Dotted(sheet, Special)});
    for (FieldKey field : {Edu1, Edu11, Edu2, Edu22, Duty, DutyTo, DutyOff, Resume, Jcqk, Ndkh, Rmly})
        b.append({Field(field).key, Trimmed(sheet, field)});
    // The unit, an empty paragraph, and the day the document is made pushed to the right.
    b.append({u"cbdw"_s, Trimmed(sheet, Cbdw) + u"\r\r"_s + IndentText(FillDateText(today), 45)});
    for (int row = 0; row < FamilyRows; ++row) {
        const QString n = QString::number(row + 1);
        fill.placeholders.append({u'A' + n, sheet.text(FamilyCell(FamRel, row))});
        fill.placeholders.append({u'B' + n, SpacedName(sheet.text(FamilyCell(FamName, row)))});
        fill.placeholders.append(
            {u'C' + n, AgeText(sheet.text(FamilyCell(FamBirth, row)), reference, today)});
        fill.placeholders.append({u'D' + n, sheet.text(FamilyCell(FamPolit, row))});
        fill.placeholders.append({u'E' + n, sheet.text(FamilyCell(FamWork, row))});
    }
    return fill;
}

bool FillWordDocument(WordDocumentKind kind, const FormSheet &sheet, QDate ageReference, QDate today,
                      const QString &materialPath, DocumentFill &fill, Failure &failure)
{
    switch (kind) {
    case WordDocumentKind::Approval:
        fill = ApprovalFill(sheet, ageReference, today);
        return true;
    case WordDocumentKind::Submission:
        fill = SubmissionFill(sheet);
        return true;
    case WordDocumentKind::Review:
        break;
    }
    const InvestigationMaterial extracts = ReadInvestigationMaterial(materialPath, failure);
    if (failure)
        return false;
    fill = ReviewFill(sheet, extracts.recommendation);
    return true;
}

QString WithoutRecommendationHeading(const QString &recommendation)
{
    // The cell is labelled already. The heading goes with its enumerator ("三、", "3.", "（三）" or,
    // after the material's punctuation was dropped, a bare "三"), in either colon.
    static const QRegularExpression heading(
        u"^\\s*(?:[（(]?(?:[一二三四五六七八九十]+|[0-9０-９]+)[）)、.．]?)?\\s*民主推荐情况\\s*[:：]?\\s*"_s);
    return QString(recommendation).remove(heading);
}

QString ProposedPostText(const QString &proposed, const QString &removed)
{
    if (proposed.isEmpty())
        return removed.isEmpty() ? QString() : u"免"_s + removed;
    return removed.isEmpty() ? u"任"_s + proposed : u"任"_s + proposed + u"，免"_s + removed;
}

DocumentFill SubmissionFill(const FormSheet &sheet)
{
    using enum FieldKey;
    DocumentFill fill;
    fill.withPhoto = true;
    // The in-service education is reported when there is one; it is the more recent.
    const bool inService = !Trimmed(sheet, Edu2).isEmpty();
    auto &b = fill.bookmarks;
    b.append({u"name"_s, Trimmed(sheet, Name)});
    b.append({u"sex"_s, Trimmed(sheet, Sex)});
    b.append({u"birthday"_s, Dotted(sheet, Birthday)});
    b.append({u"country"_s, Trimmed(sheet, Native)});
    b.append({u"nation"_s, Trimmed(sheet, Nation)});
    b.append({u"worktime"_s, Dotted(sheet, WorkTime)});
    b.append({u"partytime"_s, Dotted(sheet, PartyTime)});
    b.append({u"health"_s, Trimmed(sheet, Health)});
    b.append({u"edu"_s, Trimmed(sheet, inService ? Edu2 : Edu1)});
    b.append({u"institution"_s, Trimmed(sheet, inService ? Edu22 : Edu11)});
    b.append({u"duty"_s, Trimmed(sheet, Duty)});
    b.append({u"resume"_s, Trimmed(sheet, Resume)});
    const QString post = ProposedPostText(Trimmed(sheet, DutyTo), Trimmed(sheet, DutyOff));
    if (!post.isEmpty())
        b.append({u"dutyto"_s, post});
    b.append({u"reason"_s, Trimmed(sheet, Rmly)});
    b.append({u"examin"_s, QString()});
    b.append({u"opinion"_s, QString()});
    return fill;
}

DocumentFill ReviewFill(const FormSheet &sheet, const QString &recommendation)
{
    using enum FieldKey;
    DocumentFill fill;
    auto &b = fill.bookmarks;
    // One text for the three, however long the name.
    const QString name = Trimmed(sheet, Name);
    for (const QString &bookmark : {u"name"_s, u"name1"_s, u"name2"_s})
        b.append({bookmark, name});
    b.append({u"sex"_s, Trimmed(sheet, Sex)});
    b.append({u"birthday"_s, Dotted(sheet, Birthday)});
    b.append({u"birthplace"_s, Dotted(sheet, Birthplace)});
    b.append({u"growplace"_s, Dotted(sheet, Birthplace)});
    b.append({u"native"_s, Trimmed(sheet, Native)});
    b.append({u"nation"_s, Trimmed(sheet, Nation)});
    b.append({u"worktime"_s, Dotted(sheet, WorkTime)});
    b.append({u"partytime"_s, Dotted(sheet, PartyTime)});
    b.append({u"health"_s, Trimmed(sheet, Health)});
    b.append({u"edu1"_s, Trimmed(sheet, Edu1) + u"\r\n"_s + Trimmed(sheet, Edu11)});
    b.append({u"edu2"_s, Trimmed(sheet, Edu2) + u"\r\n"_s + Trimmed(sheet, Edu22)});
    b.append({u"duty"_s, Trimmed(sheet, Duty)});
    b.append({u"resume"_s, Trimmed(sheet, Resume)});
    b.append({u"dutyto"_s, Trimmed(sheet, DutyTo)});
    b.append({u"examin"_s, RightTrimText(sheet.text(Ndkh))});
    b.append({u"mztj"_s, RightTrimText(WithoutRecommendationHeading(recommendation))});
    return fill;
}

QString DocumentPathFor(const QString &formFile, const WordDocumentSpec &spec)
{
    const QFileInfo info(formFile);
    const QString stem = info.suffix().isEmpty() ? formFile : formFile.chopped(info.suffix().size() + 1);
    return stem + spec.suffix;
}

QString PagesAddedMessage(const FormSheet &sheet, const WordDocumentSpec &spec, const PageOverflow &overflow)
{
    const QString message = u"%1同志的%2超过两页：%3太长，最小字号也放不下"_s.arg(
        ShownName(Trimmed(sheet, FieldKey::Name)), spec.title, overflow.field);
    return overflow.cut ? message + u"，超出%1页的部分未写入。"_s.arg(ChineseNumeral(MaxFieldPages))
                        : message + u'。';
}

QString ResumeEntries(const QString &resume)
{
    QStringList lines = QString(resume).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').split(u'\n');
    for (QString &line : lines) {
        const qsizetype prefix = HangingPrefixLength(line);
        qsizetype period = 0;
        while (period < prefix && !line.at(period).isSpace() && line.at(period) != u'(' &&
               line.at(period) != QChar(0xFF08))
            ++period;
        qsizetype text = period;
        while (text < line.size() && line.at(text).isSpace())
            ++text;
        // A year that begins a sentence ("2001年…") is no period.
        const bool entry =
            text > period || line.left(period).contains(u'-') || line.left(period).contains(u'.');
        if (entry && text > 0 && text < line.size())
            line = line.left(period) + u'\t' + line.mid(text);
    }
    return lines.join(u'\n');
}

bool GenerateWordDocument(const WordDocumentSpec &spec, const DocumentFill &fill, const QString &path,
                          const QImage &photo, Failure &failure, PageOverflow *overflow)
{
    failure = {};
    // Made in memory from the embedded template and written once, so a failure leaves the old file.
    DocxDocument document;
    if ((failure = document.open(TemplatePath(spec.templateName))))
        return false;
    bool cut = false;
    QList<std::pair<QString, QString>> placeholders;
    for (const auto &[placeholder, text] : fill.placeholders)
        placeholders.append({placeholder, OnFieldPages(text, cut)});
    // The placeholders are filled in the template as it came, before any form text is in it.
    document.fillPlaceholders(placeholders);
    for (const auto &[bookmark, text] : fill.bookmarks) {
        const QString onPages = OnFieldPages(text, cut);
        document.setBookmarkText(bookmark, bookmark == FlexibleField ? ResumeEntries(onPages) : onPages);
    }
    document.hangEntries(FlexibleField);
    if (fill.withPhoto && !photo.isNull())
        document.insertPicture(u"photo", photo, DocumentPhotoSize);
    // The rows keep the heights the form has on paper as far as they can; long texts shrink into them.
    const DocxDocument::TableFit fit = document.fitTableCells(SmallestTextPt, FlexibleField);
    if (overflow)
        *overflow = fit.pages > fit.templatePages || cut ? PageOverflow{FieldLabel(fit.overflowing), cut}
                                                         : PageOverflow{};
    failure = document.saveAs(path);
    return !failure;
}

} // namespace velmora
