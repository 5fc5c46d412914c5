#include "print/FormPainter.h"

#include "print/BoxFit.h"
#include "print/BoxText.h"
#include "print/PrintTemplate.h"

#include <QCoreApplication>
#include <QFile>
#include <QGlyphRun>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSet>
#include <algorithm>
#include <map>
#include <tuple>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace velmora {

using namespace Qt::StringLiterals;
using namespace PrintTemplate;

namespace {

bool Near(double a, double b)
{
    return qAbs(a - b) < 0.02;
}

// The frames of a page as two paths, the sides on the table's outline and all others, each side
// once, so that a page's lines are two strokes.
struct Frames
{
    QPainterPath outer;
    QPainterPath inner;
};

// The boxes of a page of a form: its two pages, then continuation pages.
const std::vector<Box> &BoxesOf(int page)
{
    return page < PageCount ? Boxes() : ContinuationBoxes();
}

// A side of a box, from its top or left end.
struct Side
{
    QPointF from, to;
};

// The sides joined into one where they lie on one line and meet or overlap: a row's bottom is one
// line, not one for each of its boxes. The strokes cover the same, in fewer pieces of the PDF.
std::vector<Side> JoinedSides(std::vector<Side> sides)
{
    const auto horizontal = [](const Side &side) { return side.from.y() == side.to.y(); };
    // Along each line in order, horizontal lines first.
    std::ranges::sort(sides, [&](const Side &a, const Side &b) {
        const auto order = [&](const Side &side) {
            return horizontal(side) ? std::tuple(0, side.from.y(), side.from.x())
                                    : std::tuple(1, side.from.x(), side.from.y());
        };
        return order(a) < order(b);
    });
    std::vector<Side> joined;
    for (const Side &side : sides) {
        if (!joined.empty()) {
            Side &last = joined.back();
            const bool alongLast =
                horizontal(last)
                    ? horizontal(side) && side.from.y() == last.from.y() && side.from.x() <= last.to.x()
                    : !horizontal(side) && side.from.x() == last.from.x() && side.from.y() <= last.to.y();
            if (alongLast) {
                last.to = horizontal(last) ? QPointF(std::max(last.to.x(), side.to.x()), last.to.y())
                                           : QPointF(last.to.x(), std::max(last.to.y(), side.to.y()));
                continue;
            }
        }
        joined.push_back(side);
    }
    return joined;
}

QPainterPath PathOf(const std::vector<Side> &sides, const Scale &scale)
{
    QPainterPath path;
    for (const Side &side : JoinedSides(sides)) {
        const QRectF line = scale.rect(QRectF(side.from, side.to));
        path.moveTo(line.topLeft());
        path.lineTo(line.bottomRight());
    }
    return path;
}

Frames FramesOf(int page, const Scale &scale)
{
    const QRectF table = TableRect(page);
    std::vector<Side> outer;
    std::vector<Side> inner;
    QSet<std::pair<QPoint, QPoint>> drawn;
    for (const Box &box : BoxesOf(page)) {
        if (box.page != page || !box.framed)
            continue;
        const QRectF &r = box.rect;
        const struct
        {
            QPointF from, to;
            bool outer;
        } sides[] = {
            {r.topLeft(), r.topRight(), Near(r.top(), table.top())},
            {r.bottomLeft(), r.bottomRight(), Near(r.bottom(), table.bottom())},
            {r.topLeft(), r.bottomLeft(), Near(r.left(), table.left())},
            {r.topRight(), r.bottomRight(), Near(r.right(), table.right())},
        };
        for (const auto &side : sides) {
            const std::pair key{(side.from * 100).toPoint(), (side.to * 100).toPoint()};
            if (drawn.contains(key))
                continue;
            drawn.insert(key);
            (side.outer ? outer : inner).push_back({side.from, side.to});
        }
    }
    return {PathOf(outer, scale), PathOf(inner, scale)};
}

void DrawFrames(QPainter &painter, const Scale &scale, int page)
{
    // The frames are the same on every form: they are gathered once per page and resolution.
    static std::map<std::pair<int, double>, Frames> pages;
    const auto [at, added] = pages.try_emplace({page, scale.perMm});
    if (added)
        at->second = FramesOf(page, scale);
    const Frames &frames = at->second;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, scale.length(InnerLine), Qt::SolidLine, Qt::SquareCap));
    painter.drawPath(frames.inner);
    painter.setPen(QPen(Qt::black, scale.length(OuterLine), Qt::SolidLine, Qt::SquareCap));
    painter.drawPath(frames.outer);
}

// The labels are the same on every form: each is laid out once per device resolution and run.
// Painting happens on the GUI thread only.
const BoxText &LabelText(const Box &box, const Scale &scale, const QPaintDevice *device)
{
    using Labels = std::map<std::pair<const Box *, double>, std::unique_ptr<BoxText>>;
    static Labels labels;
    // The layouts hold fonts, which must go before the application does.
    static const bool clearedAtExit = (qAddPostRoutine([] { labels.clear(); }), true);
    Q_UNUSED(clearedAtExit);
    std::unique_ptr<BoxText> &text = labels[{&box, scale.perMm}];
    if (!text)
        text = std::make_unique<BoxText>(box.text, StyleOf(box), TextRect(scale, box).size(), device);
    return *text;
}

// Adds the glyphs to the run of their font, or as a run of their own.
void JoinRun(QList<QGlyphRun> &runs, const QGlyphRun &run)
{
    for (QGlyphRun &joined : runs) {
        if (joined.rawFont() == run.rawFont() && joined.flags() == run.flags()) {
            joined.setGlyphIndexes(joined.glyphIndexes() + run.glyphIndexes());
            joined.setPositions(joined.positions() + run.positions());
            return;
        }
    }
    runs.append(run);
}

// The labels of a page that fit their boxes, set in place on the page, the glyphs of each font as one
// run. A PDF then holds one piece of text for each font of the page's labels instead of one for every
// line of every label, which makes a page quicker to write and smaller.
const QList<QGlyphRun> &LabelRuns(int page, const Scale &scale, const QPaintDevice *device)
{
    using Runs = std::map<std::pair<int, double>, QList<QGlyphRun>>;
    static Runs pages;
    // The runs hold fonts, which must go before the application does.
    static const bool clearedAtExit = (qAddPostRoutine([] { pages.clear(); }), true);
    Q_UNUSED(clearedAtExit);
    const auto [at, added] = pages.try_emplace({page, scale.perMm});
    if (added) {
        for (const Box &box : BoxesOf(page)) {
            if (box.page != page || box.kind != BoxKind::Label)
                continue;
            const BoxText &label = LabelText(box, scale, device);
            if (label.fits()) {
                for (const QGlyphRun &run : label.glyphRuns(TextRect(scale, box).topLeft()))
                    JoinRun(at->second, run);
            }
        }
    }
    return at->second;
}

void DrawValue(QPainter &painter, const Scale &scale, const Box &box, const QString &value)
{
    if (value.isEmpty())
        return;
    const QRectF rect = TextRect(scale, box);
    ValueText(value, box, rect.size(), painter.device()).draw(painter, rect.topLeft());
}

// The PDF engine sets up and frees its compression state for every page, and each photo passes
// through buffers of a few megabytes. By default glibc hands such memory back to the system at
// once and takes it again page fault by page fault (53,000 faults for a batch of 200 forms); with
// fixed thresholds it keeps it for the next page (3,600 faults). Peak memory stays the same.
void KeepWorkingMemory()
{
#ifdef __GLIBC__
    static const bool kept = mallopt(M_MMAP_THRESHOLD, 32 << 20) && mallopt(M_TRIM_THRESHOLD, 64 << 20);
    Q_UNUSED(kept);
#endif
}

// The text a value box shows: on a continuation page the name and that page's part of the resume.
QString ValueOf(const PrintedForm &form, const Box &box, int page)
{
    if (page < PageCount)
        return form.value(box.name);
    if (box.name == QLatin1StringView(ContinuedResume))
        return form.resumeContinued.value(page - PageCount);
    return form.value(u"Memo2");
}

} // namespace

// The PDF engine writes a form in some seventy pieces of a few bytes each; passed on one by one they
// would cost a system call each on the unbuffered safe file. They are passed on in large pieces
// instead. A failed write still fails the file: the safe file remembers it and refuses to commit.
class GatheredWrites : public QIODevice
{
public:
    explicit GatheredWrites(QIODevice *target) : m_target(target)
    {
        m_pending.reserve(PieceSize);
        open(WriteOnly | Unbuffered);
    }
    bool isSequential() const override { return true; }
    // Passes on what is gathered; false when the target refused it.
    bool passOn()
    {
        const bool passed = m_pending.isEmpty() || m_target->write(m_pending) == m_pending.size();
        m_pending.clear();
        return passed;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_pending.append(data, size);
        return m_pending.size() < PieceSize || passOn() ? size : -1;
    }

private:
    static constexpr qsizetype PieceSize = 256 * 1024;
    QIODevice *m_target;
    QByteArray m_pending;
};

QList<const Box *> CutBoxes(const PrintedForm &form)
{
    QList<const Box *> cut;
    for (int page = 0; page < PageCountOf(form); ++page) {
        for (const Box &box : BoxesOf(page)) {
            if (box.page != std::min(page, PageCount) || box.kind != BoxKind::Value)
                continue;
            const QString text = ValueOf(form, box, page);
            if (!text.isEmpty() && !FitsBox(text, box))
                cut.append(&box);
        }
    }
    return cut;
}

void PaintFormPage(QPainter &painter, const PrintedForm &form, int page)
{
    const Scale scale{painter.device()->logicalDpiX() / MillimetresPerInch, Origin};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::black);
    const int templatePage = std::min(page, PageCount);
    // The labels go first: the photo covers the one in its box ("照片").
    for (const QGlyphRun &run : LabelRuns(templatePage, scale, painter.device()))
        painter.drawGlyphRun(QPointF(), run);
    for (const Box &box : BoxesOf(page)) {
        if (box.page != templatePage)
            continue;
        switch (box.kind) {
        case BoxKind::Picture:
            if (!form.photo.isNull())
                painter.drawImage(scale.rect(box.rect), form.photo);
            break;
        case BoxKind::Label:
            // A label cut at its box keeps its clip; the others are drawn with their page's runs.
            if (const BoxText &label = LabelText(box, scale, painter.device()); !label.fits())
                label.draw(painter, TextRect(scale, box).topLeft());
            break;
        case BoxKind::Value:
            DrawValue(painter, scale, box, ValueOf(form, box, page));
            break;
        }
    }
    DrawFrames(painter, scale, templatePage);
    painter.restore();
}

bool PaintForms(QPagedPaintDevice &device, const QList<PrintedForm> &forms)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (const PrintedForm &form : forms) {
        for (int page = 0; page < PageCountOf(form); ++page) {
            if (!first && !device.newPage())
                return false;
            first = false;
            PaintFormPage(painter, form, page);
        }
    }
    return painter.end();
}

QImage RenderFormPage(const PrintedForm &form, int page, double dpi)
{
    const double perMm = dpi / MillimetresPerInch;
    QImage image(qRound(PageSize.width() * perMm), qRound(PageSize.height() * perMm), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintFormPage(painter, form, page);
    return image;
}

FormPdfWriter::FormPdfWriter(const QString &path, const QString &title)
    : m_path(path), m_file(std::make_unique<SafeFile>(path))
{
    KeepWorkingMemory();
    if (!m_file->open()) {
        m_error = m_file->errorString();
        return;
    }
    m_output = std::make_unique<GatheredWrites>(m_file.get());
    m_writer = std::make_unique<QPdfWriter>(m_output.get());
    m_writer->setTitle(title);
    m_writer->setCreator(u"Velmora"_s);
    m_writer->setResolution(600);
    m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) {
        m_error = u"the PDF could not be started"_s;
        m_painter.reset();
    }
}

// An unfinished file is dropped with the SafeFile.
FormPdfWriter::~FormPdfWriter() = default;

bool FormPdfWriter::add(const PrintedForm &form)
{
    if (!m_painter)
        return false;
    for (int page = 0; page < PageCountOf(form); ++page) {
        if (!m_empty && !m_writer->newPage()) {
            m_error = u"a page could not be added"_s;
            return false;
        }
        m_empty = false;
        PaintFormPage(*m_painter, form, page);
    }
    return true;
}

bool FormPdfWriter::finish()
{
    if (!m_painter)
        return false;
    const bool ended = m_painter->end();
    m_painter.reset();
    m_writer.reset();
    const bool passed = m_output->passOn();
    if (!ended || !passed || !m_file->commit()) {
        m_error = m_file->failed() ? m_file->errorString() : u"the PDF could not be finished"_s;
        m_file->discard();
        return false;
    }
    return true;
}

bool WriteFormsPdf(const QList<PrintedForm> &forms, const QString &path, const QString &title,
                   Failure &failure)
{
    FormPdfWriter writer(path, title);
    bool written = writer.isOpen();
    for (const PrintedForm &form : forms)
        written = written && writer.add(form);
    // A PDF that lacks a page is dropped with the writer; the old file stays.
    written = written && writer.finish();
    failure = written ? Failure() : writer.failure();
    return written;
}

} // namespace velmora
