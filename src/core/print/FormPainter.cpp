#include "print/FormPainter.h"

#include "print/PrintTemplate.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;
using namespace PrintTemplate;

namespace {

constexpr double MillimetresPerInch = 25.4;
constexpr double SmallestPointSize = 4.0;

// Millimetres of the template to device units.
struct Scale
{
    double perMm;
    QPointF origin;

    QRectF rect(const QRectF &mm) const
    {
        return QRectF((mm.left() + origin.x()) * perMm, (mm.top() + origin.y()) * perMm, mm.width() * perMm,
                      mm.height() * perMm);
    }
    double length(double mm) const { return mm * perMm; }
};

bool Near(double a, double b)
{
    return qAbs(a - b) < 0.02;
}

void DrawFrame(QPainter &painter, const Scale &scale, const Box &box)
{
    const QRectF table = TableRect(box.page);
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
        QPen pen(Qt::black, scale.length(side.outer ? OuterLine : InnerLine), Qt::SolidLine, Qt::SquareCap);
        painter.setPen(pen);
        const QRectF line = scale.rect(QRectF(side.from, side.to));
        painter.drawLine(line.topLeft(), line.bottomRight());
    }
}

// The largest font, up to the box's own, at which the text fits the rectangle.
QFont FittingFont(QPainter &painter, const QRectF &rect, int flags, const QString &text, QFont font)
{
    for (;;) {
        painter.setFont(font);
        const QRectF needed = painter.boundingRect(rect, flags, text);
        const bool fits = needed.width() <= rect.width() + 0.5 && needed.height() <= rect.height() + 0.5;
        if (fits || font.pointSizeF() <= SmallestPointSize)
            return font;
        font.setPointSizeF(font.pointSizeF() * 0.92);
    }
}

// Each line's characters spread evenly over the whole width, first at the left, last at the right.
void DrawDistributed(QPainter &painter, const QRectF &rect, const QString &text, QFont font)
{
    const QStringList lines = text.split(u'\n');
    font = FittingFont(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, lines.join(u'\n'), font);
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const double lineHeight = metrics.height();
    double y = rect.top() + (rect.height() - lineHeight * lines.size()) / 2;
    for (const QString &line : lines) {
        const QList<uint> characters = line.toUcs4();
        double used = 0;
        for (uint c : characters)
            used += metrics.horizontalAdvance(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
        const double gap = characters.size() > 1 ? (rect.width() - used) / (characters.size() - 1) : 0;
        double x = rect.left();
        for (uint c : characters) {
            const QString glyph = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            painter.drawText(QPointF(x, y + metrics.ascent()), glyph);
            x += metrics.horizontalAdvance(glyph) + qMax(gap, 0.0);
        }
        y += lineHeight;
    }
}

// Right alignment would drop the blanks at the end of a line, which keep "(盖章)" off the edge.
QString KeepTrailingBlanks(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        for (qsizetype i = line.size() - 1; i >= 0 && line[i] == u' '; --i)
            line[i] = QChar::Nbsp;
    }
    return lines.join(u'\n');
}

void DrawText(QPainter &painter, const Scale &scale, const Box &box, const QString &text)
{
    if (text.isEmpty())
        return;
    const QRectF inner = scale.rect(box.rect.marginsRemoved(box.margins));
    const QString lines = QString(text).replace(u"\r\n"_s, u"\n"_s);
    const QFont font = FormFont(box.face, box.pixelSize, box.bold);
    painter.setPen(Qt::black);
    if (box.distributed) {
        DrawDistributed(painter, inner, lines, font);
        return;
    }
    const int flags = int(box.alignment) | (box.wraps ? Qt::TextWordWrap : 0);
    const QString shown = box.alignment & Qt::AlignRight ? KeepTrailingBlanks(lines) : lines;
    painter.setFont(FittingFont(painter, inner, flags, shown, font));
    painter.drawText(inner, flags, shown);
}

} // namespace

void PaintFormPage(QPainter &painter, const PrintedForm &form, int page)
{
    const Scale scale{painter.device()->logicalDpiX() / MillimetresPerInch, Origin};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Box &box : Boxes()) {
        if (box.page != page)
            continue;
        switch (box.kind) {
        case BoxKind::Picture:
            if (!form.photo.isNull())
                painter.drawImage(scale.rect(box.rect), form.photo);
            break;
        case BoxKind::Label:
            DrawText(painter, scale, box, box.text);
            break;
        case BoxKind::Value:
            DrawText(painter, scale, box, form.value(box.name));
            break;
        }
        if (box.framed)
            DrawFrame(painter, scale, box);
    }
    painter.restore();
}

bool PaintForms(QPagedPaintDevice &device, const QList<PrintedForm> &forms)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    bool first = true;
    for (const PrintedForm &form : forms) {
        for (int page = 0; page < PageCount; ++page) {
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
    : m_file(std::make_unique<SafeFile>(path))
{
    if (!m_file->open()) {
        m_error = m_file->errorString();
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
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
    for (int page = 0; page < PageCount; ++page) {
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
    if (!ended || !m_file->commit()) {
        m_error = m_file->failed() ? m_file->errorString() : u"the PDF could not be finished"_s;
        m_file->discard();
        return false;
    }
    return true;
}

bool WriteFormsPdf(const QList<PrintedForm> &forms, const QString &path, const QString &title, QString *error)
{
    FormPdfWriter writer(path, title);
    bool written = writer.isOpen();
    for (const PrintedForm &form : forms)
        written = written && writer.add(form);
    // A PDF that lacks a page is dropped with the writer; the old file stays.
    written = written && writer.finish();
    if (!written && error)
        *error = writer.error();
    return written;
}
