/*
 * Draws an editable form as a grid of fixed-size cells inside a scroll area and keeps one editor
 * widget over the current cell. FormSheet holds the texts, the current cell and the photo. The
 * view repaints and reopens its editor from the sheet's signals and writes edits back through
 * takeEditorText, with m_syncing keeping the two directions from feeding each other. Cells are
 * placed in form coordinates from summed column widths and row heights, and the scroll bars'
 * values translate those into the viewport. Key presses in every editor pass through the view's
 * event filter to move between cells.
 */
#include "sheet/SheetView.h"

#include "print/FormFonts.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace velmora {

using namespace Qt::StringLiterals;
using namespace SheetLayout;

namespace {

// The family-row context menu opens only for a right click on this row.
constexpr int FamilyHeadingRow = 15;
// Gap between a cell's border and its text, used both when drawing and for the text editor's side
// margins.
constexpr int TextInset = 2;
// The frame around the current cell, as spreadsheets mark it.
constexpr QColor CurrentCellFrame{33, 115, 70};
// The frame reaches this far outside the cell, so repaints of the frame take in that margin too.
constexpr int CurrentFrameWidth = 2;
// The corner mark of a cell whose text does not fit, as spreadsheets mark a comment.
constexpr QColor CutTextMark{192, 0, 0};
constexpr int CutTextMarkSize = 7;

// Offsets of the form's columns and rows from its top-left corner (the headers are hidden).
int ColumnX(int col)
{
    // Sums widths from FirstFormColumn, so ColumnX(FirstFormColumn) is 0 and earlier columns take
    // no space; RowY works the same way for rows.
    int x = 0;
    for (int c = FirstFormColumn; c < col; ++c)
        x += ColumnWidth(c);
    return x;
}

int RowY(int row)
{
    int y = 0;
    for (int r = FirstFormRow; r < row; ++r)
        y += RowHeight(r);
    return y;
}

int FormWidth()
{
    // The right edge of the last column, one past its last pixel.
    return ColumnX(ColumnCount);
}

int FormHeight()
{
    return RowY(RowCount);
}

QRect FormRect(CellRef cell)
{
    // A merged cell covers its whole area: width and height run to the start of the column and row
    // after it.
    const MergedArea area = ExtentOf(cell);
    const int x = ColumnX(area.firstCol);
    const int y = RowY(area.firstRow);
    return QRect(x, y, ColumnX(area.lastCol + 1) - x, RowY(area.lastRow + 1) - y);
}

Qt::Alignment AlignmentOf(const CellLook &look)
{
    const Qt::Alignment h = look.hAlign == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    const Qt::Alignment v = look.vAlign == VAlign::Top ? Qt::AlignTop : Qt::AlignVCenter;
    return h | v;
}

QString ForDisplay(const QString &text)
{
    // Cells store line breaks as CRLF while the editors and text layout use a lone LF; ForCell
    // converts back, so a round trip returns the stored text.
    return QString(text).replace(u"\r\n"_s, u"\n"_s);
}

QString ForCell(const QString &text)
{
    return QString(text).replace(u'\n', u"\r\n"_s);
}

// How input text breaks into lines: at word boundaries where there are any, else anywhere, so a long
// run of Chinese or of digits never leaves the cell.
QTextOption InputTextOption(const CellLook &look)
{
    QTextOption option(AlignmentOf(look));
    // Breaks at spaces when a line has them, and anywhere within a word otherwise.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// An input cell's text laid out as the cell shows it: wrapped at the cell's width, its lines spaced
// as the face asks (the leading included, so two lines' glyphs never touch).
class CellText
{
public:
    CellText(QString text, const QFont &font, const QTextOption &option, qreal width)
    {
        while (text.endsWith(u'\n'))
            text.chop(1); // a closing line break adds no line that shows
        // Each paragraph gets its own QTextLayout, placed below the previous one by the running
        // height.
        for (const QString &paragraph : text.split(u'\n')) {
            auto layout = std::make_unique<QTextLayout>(paragraph, font);
            layout->setTextOption(option);
            layout->setCacheEnabled(true);
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
                line.setLineWidth(width);
                // With leading included, line.height() is the full line spacing, and m_height sums
                // those spacings.
                line.setLeadingIncluded(true);
                line.setPosition(QPointF(0, m_height));
                m_height += line.height();
            }
            layout->endLayout();
            m_paragraphs.push_back(std::move(layout));
        }
    }

    qreal height() const { return m_height; }
    // Half a pixel of slack: a layout 40.3 pixels high still fits a 40-pixel rect, so rounding
    // does not mark a cell as cut.
    bool fitsIn(const QRectF &rect) const { return m_height <= rect.height() + 0.5; }

    // Centred text that does not fit starts at the top: the first lines are the ones that show.
    void draw(QPainter &painter, const QRectF &rect, bool centred) const
    {
        // Example: 20 pixels of text in a 40-pixel centred rect start 10 pixels down; 50 pixels of
        // text start at the top and are clipped at the bottom.
        const qreal top = centred && fitsIn(rect) ? rect.top() + (rect.height() - m_height) / 2 : rect.top();
        painter.save();
        // Intersecting keeps any clip the painter already has, and save and restore undo it for
        // the next cell.
        painter.setClipRect(rect, Qt::IntersectClip);
        for (const auto &layout : m_paragraphs)
            layout->draw(&painter, QPointF(rect.left(), top));
        painter.restore();
    }

private:
    std::vector<std::unique_ptr<QTextLayout>> m_paragraphs;
    qreal m_height = 0;
};

// The text editor of a cell: plain text only, wrapped and placed as the cell draws it.
class CellTextEdit : public QTextEdit
{
public:
    explicit CellTextEdit(QWidget *parent) : QTextEdit(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptRichText(false);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(false);
        setLineWrapMode(WidgetWidth);
        document()->setDocumentMargin(0);
        // Recentring on every change keeps the margins right as lines are added or removed.
        connect(document(), &QTextDocument::contentsChanged, this, &CellTextEdit::centre);
    }

    void setLook(const CellLook &look)
    {
        m_centred = look.vAlign == VAlign::Center;
        QTextOption option = InputTextOption(look);
        // Only the horizontal part goes to the document, which places no text vertically;
        // m_centred and centre() handle that through the top margin.
        option.setAlignment(option.alignment() & Qt::AlignHorizontal_Mask);
        document()->setDefaultTextOption(option);
    }

protected:
    void insertFromMimeData(const QMimeData *source) override
    {
        // Only plain text is pasted or dropped; data without text inserts nothing.
        if (source->hasText())
            insertPlainText(source->text());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        centre();
    }

private:
    // A text shorter than the cell sits where the drawn cell puts it; one a little taller (a long name
    // on two lines) shows centred without a scroll bar, as drawn; only a text that does not fit gets one.
    void centre()
    {
        // The width is set first so that the document's height is the wrapped height at the
        // current width.
        document()->setTextWidth(viewport()->width());
        const int textHeight = int(std::ceil(document()->size().height()));
        const int room = height() - textHeight;
        // Example: a 40-pixel editor holding 16 pixels of text gives room 24. Centred, the top
        // margin is 12; otherwise it is TextInset, or less when room is smaller.
        const int top = m_centred ? qMax(0, room / 2) : qMin(TextInset, qMax(0, room));
        if (top != viewportMargins().top() || viewportMargins().left() != TextInset)
            setViewportMargins(TextInset, top, TextInset, 0);
        // Example: room -3 is within 2 × TextInset, so the bar stays off and the view scrolls down
        // 1 pixel, splitting the overflow between top and bottom; room -5 gets a scroll bar.
        const bool fitsNearly = room >= -2 * TextInset;
        setVerticalScrollBarPolicy(fitsNearly ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
        if (fitsNearly && room < 0)
            verticalScrollBar()->setValue(-room / 2);
    }

    bool m_centred = true;
};

// Draws a label line by line, centred; a line wider than the cell has its letters drawn closer
// together instead of breaking it ("姓      名" stays one line, as on the printed form).
void DrawLabel(QPainter &painter, const QRect &rect, const QString &text)
{
    const QStringList lines = text.split(u'\n');
    const QFont font = painter.font();
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    // The block of lines is centred vertically; y starts above the rect when the lines are taller
    // than it.
    int y = rect.top() + (rect.height() - lineHeight * int(lines.size())) / 2;
    for (const QString &line : lines) {
        QFont lineFont = font;
        const int excess = metrics.horizontalAdvance(line) - rect.width();
        if (excess > 0 && line.size() > 1)
            lineFont.setLetterSpacing(QFont::AbsoluteSpacing, -double(excess) / double(line.size() - 1));
        painter.setFont(lineFont);
        // The draw rect is three cell widths wide with the same centre as the cell, and the line
        // is centred in it.
        painter.drawText(QRect(rect.left() - rect.width(), y, rect.width() * 3, lineHeight), Qt::AlignCenter,
                         line);
        y += lineHeight;
    }
    // Restores the painter's font for the caller.
    painter.setFont(font);
}

} // namespace

QFont SheetFont(int pixelSize)
{
    QFont font(SongFamily());
    font.setPixelSize(pixelSize);
    // With hinting off, glyph advances follow the pixel size, so measured and drawn widths agree.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

SheetView::SheetView(FormSheet &sheet, QWidget *parent)
    : QAbstractScrollArea(parent), m_sheet(sheet), m_textEditor(new CellTextEdit(viewport()))
{
    setFrameShape(QFrame::StyledPanel);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
    prepareEditor(m_textEditor);
    // Each change in the text editor is written to the sheet at once, not when the cell is left.
    connect(m_textEditor, &QTextEdit::textChanged, this, &SheetView::takeEditorText);
    connect(&m_sheet, &FormSheet::cellChanged, this, [this](CellRef anchor) {
        // A change that did not come from this view's own write reloads the open editor; the cell
        // is repainted either way.
        if (anchor == m_editing && !m_syncing)
            showCellText(anchor);
        viewport()->update(cellRect(anchor));
    });
    connect(&m_sheet, &FormSheet::photoChanged, this,
            [this] { viewport()->update(cellRect(CellOf(FieldKey::Photo))); });
    connect(&m_sheet, &FormSheet::currentCellChanged, this, [this] { openEditor(); });
    // Opens an editor on the current cell right away, before any currentCellChanged arrives.
    openEditor();
}

void SheetView::prepareEditor(QWidget *editor)
{
    editor->hide();
    editor->setFont(SheetFont(TextPixelSize));
    // The filter sends the editor's key presses to handleKey before the editor sees them.
    editor->installEventFilter(this);
}

QComboBox *SheetView::listEditor(bool freeText)
{
    // A reference to the member pointer, so each of the two combos is created once on first use
    // and then reused.
    QComboBox *&editor = freeText ? m_freeListEditor : m_listEditor;
    if (!editor) {
        editor = new QComboBox(viewport());
        if (freeText) {
            editor->setEditable(true);
            editor->setInsertPolicy(QComboBox::NoInsert);
            // In an editable combo the keys go to its line edit, so the filter is installed there
            // as well.
            editor->lineEdit()->installEventFilter(this);
        }
        prepareEditor(editor);
        connect(editor, &QComboBox::currentTextChanged, this, &SheetView::takeEditorText);
    }
    return editor;
}

QSize SheetView::sizeHint() const
{
    return {776, 632};
}

QRect SheetView::cellRect(CellRef cell) const
{
    // Form coordinates minus the scroll offset give viewport coordinates.
    return FormRect(cell).translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

QWidget *SheetView::currentEditor() const
{
    return m_editor;
}

CellRef SheetView::cellAt(QPoint viewportPos) const
{
    const QPoint pos = viewportPos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // Points left of or above the form, or past its width or height, give {-1, -1}.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= FormWidth() || pos.y() >= FormHeight())
        return {-1, -1};
    int col = FirstFormColumn;
    // A linear search for the last column whose left edge is at or before x; rows are found the
    // same way below.
    while (col + 1 < ColumnCount && ColumnX(col + 1) <= pos.x())
        ++col;
    int row = FirstFormRow;
    while (row + 1 < RowCount && RowY(row + 1) <= pos.y())
        ++row;
    // Any point inside a merged area maps to that area's anchor cell.
    return AnchorOf({col, row});
}

void SheetView::commitEdit()
{
    // Setting the current cell to another cell and then to the name cell leaves the name cell
    // current and scrolled into view, whichever cell was current before.
    for (CellRef cell : {CellRef{6, 2}, CellOf(FieldKey::Name)}) {
        m_sheet.setCurrentCell(cell);
        ensureCellVisible(cell);
    }
    viewport()->update(cellRect(CellOf(FieldKey::Name)));
}

void SheetView::moveFamilyRow(int direction)
{
    // Acts on the current cell's row, not on the row clicked; both that row and its neighbour must
    // lie among the family rows.
    const int row = m_sheet.currentCell().row;
    const int other = row + direction;
    const int first = FamilyFirstRow;
    const int last = FamilyFirstRow + FamilyRowCount - 1;
    // Example: direction -1 on FamilyFirstRow points above the range, so the method returns
    // without swapping or emitting.
    if (row < first || row > last || other < first || other > last)
        return;
    for (FieldKey column :
         {FieldKey::FamRel, FieldKey::FamName, FieldKey::FamBirth, FieldKey::FamPolit, FieldKey::FamWork}) {
        const CellRef here{CellOf(column).col, row};
        const CellRef there{CellOf(column).col, other};
        // The texts of the five family columns are swapped through a temporary, one column at a
        // time.
        const QString text = m_sheet.text(here);
        m_sheet.setText(here, m_sheet.text(there));
        m_sheet.setText(there, text);
    }
    // Emitted only after all five columns are swapped.
    Q_EMIT familyRowMoved();
}

void SheetView::ensureCellVisible(CellRef cell)
{
    // Only vertical scrolling is adjusted.
    const QRect area = FormRect(cell);
    QScrollBar *bar = verticalScrollBar();
    const int height = viewport()->height();
    // Example: a cell from y 100 to 399 in a 200-pixel viewport scrolled to 0 sets the value to
    // min(100, 200) = 100, keeping the cell's top in view rather than its bottom.
    if (area.top() < bar->value())
        bar->setValue(area.top());
    else if (area.bottom() > bar->value() + height)
        bar->setValue(qMin(area.top(), area.bottom() - height + 1));
}

void SheetView::scrollToBottom()
{
    // PageDown uses this, so the key jumps to the form's end rather than one page down.
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void SheetView::openEditor()
{
    const CellRef cell = m_sheet.currentCell();
    const CellKind kind = m_sheet.kind(cell);
    // List cells get the fixed combo, free drop-down cells the editable combo, and every other
    // kind the text editor.
    QWidget *editor = kind == CellKind::DropDownList   ? static_cast<QWidget *>(listEditor(false))
                      : kind == CellKind::DropDownFree ? static_cast<QWidget *>(listEditor(true))
                                                       : static_cast<QWidget *>(m_textEditor);
    // Focus is read before the old editor is hidden, because hiding it loses focus.
    const bool hadFocus = m_editor && m_editor->hasFocus();
    if (m_editor && m_editor != editor)
        m_editor->hide();
    const auto frameArea = [this](CellRef framed) {
        return cellRect(framed).adjusted(-CurrentFrameWidth, -CurrentFrameWidth, CurrentFrameWidth,
                                         CurrentFrameWidth);
    };
    // The old frame's area, widened by the frame width, is repainted so the old frame does not
    // stay on screen.
    if (IsInSheet(m_editing))
        viewport()->update(frameArea(m_editing));
    m_editor = editor;
    m_editing = cell;
    viewport()->update(frameArea(cell));
    // The text editor's look is set even when a combo is used, so it is ready for the next text
    // cell.
    static_cast<CellTextEdit *>(m_textEditor)->setLook(LookOf(cell));
    // The text is loaded before the editor is placed and shown.
    showCellText(cell);
    placeEditor();
    m_editor->show();
    // The new editor takes focus only if the old one had it or the view has it, so a cell change
    // made elsewhere does not take focus.
    if (hadFocus || hasFocus())
        m_editor->setFocus();
}

void SheetView::showCellText(CellRef anchor)
{
    const QString text = m_sheet.text(anchor);
    // m_syncing makes takeEditorText ignore the change signals the editor emits while it is being
    // filled.
    m_syncing = true;
    if (m_editor == m_textEditor) {
        // The text is replaced only when it differs, so an echo of the user's own typing leaves
        // the cursor where it is.
        if (ForCell(m_textEditor->toPlainText()) != text) {
            m_textEditor->setPlainText(ForDisplay(text));
            m_textEditor->moveCursor(QTextCursor::End);
        }
    } else {
        QComboBox *combo = static_cast<QComboBox *>(m_editor);
        combo->clear();
        QStringList items = m_sheet.dropDownItems(anchor);
        if (!combo->isEditable()) {
            // A list cell offers its items and the empty text; a value read from a file stays shown.
            items.prepend(QString());
            if (!items.contains(text))
                items.append(text);
        }
        // Example: items A and B with a stored value C show empty, A, B, C, with C selected. For a
        // fixed list the text is always among the items by this point.
        combo->addItems(items);
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(int(items.indexOf(text)));
    }
    m_syncing = false;
}

void SheetView::takeEditorText()
{
    // Ignores changes made by showCellText, and any that arrive before an editor is open.
    if (m_syncing || !m_editor)
        return;
    const QString text = m_editor == m_textEditor ? ForCell(m_textEditor->toPlainText())
                                                  : static_cast<QComboBox *>(m_editor)->currentText();
    // A text the sheet refuses stays in the editor, while the sheet keeps its old text.
    if (!m_sheet.accepts(m_editing, text))
        return;
    // m_syncing stops the cellChanged handler from loading the same text back into the editor.
    m_syncing = true;
    m_sheet.setText(m_editing, text);
    m_syncing = false;
}

void SheetView::placeEditor()
{
    // Inset by the frame width at the top left and by one pixel at the bottom right, so the frame
    // and the cell's right and bottom borders stay visible.
    if (m_editor)
        m_editor->setGeometry(cellRect(m_editing).adjusted(CurrentFrameWidth, CurrentFrameWidth, -1, -1));
}

void SheetView::updateScrollBars()
{
    // Each range adds one pixel for the closing border, which a one-pixel pen draws just past the
    // last cell; a viewport larger than the form gives range 0.
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, qMax(0, FormHeight() + 1 - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qMax(0, FormWidth() + 1 - viewport()->width()));
}

void SheetView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Scroll ranges depend on the viewport size, and the editor has to follow its cell.
    updateScrollBars();
    placeEditor();
}

void SheetView::scrollContentsBy(int dx, int dy)
{
    QAbstractScrollArea::scrollContentsBy(dx, dy);
    // The editor is a child widget of the viewport and is not painted here, so it must be moved
    // with every scroll.
    placeEditor();
}

void SheetView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Focus given to the view passes on to the open editor.
    if (m_editor)
        m_editor->setFocus();
}

void SheetView::paintEvent(QPaintEvent *event)
{
    // The viewport fills its own background (the base colour) before this runs.
    QPainter painter(viewport());
    // After the translation the painter works in form coordinates, and the dirty rect is moved
    // into them as well.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    const QRect dirty = event->rect().translated(offset);
    const QFont textFont = SheetFont(TextPixelSize);
    // One device pixel wide at any scaling, so every border looks the same at 125 % or 150 %.
    QPen border(Qt::black, 1);
    border.setCosmetic(true);
    painter.setPen(border);
    QList<QRect> cutCells; // marked once every border is drawn

    for (int row = FirstFormRow; row < RowCount; ++row) {
        for (int col = FirstFormColumn; col < ColumnCount; ++col) {
            const CellRef cell{col, row};
            // Only the anchor of each merged area is drawn, once, over the whole area.
            if (AnchorOf(cell) != cell)
                continue;
            const QRect rect = FormRect(cell);
            // Widened by a pixel because borders lie on the cell's edge; cells outside the dirty
            // area are skipped.
            if (!rect.adjusted(-1, -1, 1, 1).intersects(dirty))
                continue;
            const CellLook &look = LookOf(cell);
            if (look.role == Role::Label)
                painter.fillRect(rect, LabelBackground);
            if (look.role == Role::Photo && m_sheet.hasPhoto()) {
                const QImage photo = m_sheet.photo().thumb();
                // The photo is scaled to fit the cell less two pixels on each side, keeping its
                // proportions, and centred.
                QRect target(QPoint(), photo.size().scaled(rect.size() - QSize(4, 4), Qt::KeepAspectRatio));
                target.moveCenter(rect.center());
                painter.drawImage(target, photo);
            }
            // Labels draw their fixed text and inputs the sheet's text; other roles draw no text.
            const QString text = look.role == Role::Label   ? look.text.toString()
                                 : look.role == Role::Input ? m_sheet.text(cell)
                                                            : QString();
            const QRect textRect = rect.adjusted(TextInset, TextInset, -TextInset, -TextInset);
            painter.setFont(look.role == Role::Title ? SheetFont(TitlePixelSize) : textFont);
            if (look.role == Role::Label) {
                DrawLabel(painter, textRect, ForDisplay(text));
            } else if (!text.isEmpty()) {
                // Laid out the same way textIsCut measures, so the corner mark and the tooltip
                // agree.
                const CellText laidOut(ForDisplay(text), textFont, InputTextOption(look), textRect.width());
                laidOut.draw(painter, textRect, look.vAlign == VAlign::Center);
                if (!laidOut.fitsIn(textRect))
                    cutCells.append(rect);
            }
            // A title gets no box, only a line one pixel under its bottom edge.
            if (look.role == Role::Title)
                painter.drawLine(rect.bottomLeft() + QPoint(0, 1), rect.bottomRight() + QPoint(1, 1));
            else
                painter.drawRect(rect);
        }
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(CutTextMark);
    // Drawn after all cells, so no later border paints over the triangle in a cell's top-right
    // corner.
    for (const QRect &rect : std::as_const(cutCells)) {
        const QPointF corner = QRectF(rect).topRight() + QPointF(0, 1);
        painter.drawPolygon(
            QPolygonF({corner - QPointF(CutTextMarkSize, 0), corner, corner + QPointF(0, CutTextMarkSize)}));
    }
    painter.restore();
    // The current cell's frame is drawn last, over every border.
    if (IsInSheet(m_editing)) {
        QPen frame(CurrentCellFrame, CurrentFrameWidth);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        // The half-pixel shift lines the two-pixel pen up with whole device pixels.
        painter.drawRect(QRectF(FormRect(m_editing)).adjusted(0.5, 0.5, 0.5, 0.5));
    }
}

bool SheetView::textIsCut(CellRef anchor) const
{
    const CellLook &look = LookOf(anchor);
    const QString text = m_sheet.text(anchor);
    // Only input cells that hold text can be cut.
    if (look.role != Role::Input || text.isEmpty())
        return false;
    const QRect textRect = FormRect(anchor).adjusted(TextInset, TextInset, -TextInset, -TextInset);
    return !CellText(ForDisplay(text), SheetFont(TextPixelSize), InputTextOption(look), textRect.width())
                .fitsIn(textRect);
}

bool SheetView::viewportEvent(QEvent *event)
{
    // A cut text shows whole in the cell's tooltip.
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const CellRef cell = cellAt(help->pos());
        // Over a cut cell the tooltip shows the whole text and stays while the mouse is in the
        // cell's rect; elsewhere any tooltip is hidden, and the event is consumed either way.
        if (IsInSheet(cell) && textIsCut(AnchorOf(cell)))
            QToolTip::showText(help->globalPos(), ForDisplay(m_sheet.text(AnchorOf(cell))), viewport(),
                               cellRect(AnchorOf(cell)));
        else
            QToolTip::hideText();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void SheetView::mousePressEvent(QMouseEvent *event)
{
    const CellRef cell = cellAt(event->position().toPoint());
    // Only a left click changes the current cell; any press returns focus to the editor.
    if (event->button() == Qt::LeftButton && IsInSheet(cell))
        m_sheet.setCurrentCell(cell);
    if (m_editor)
        m_editor->setFocus();
}

void SheetView::contextMenuEvent(QContextMenuEvent *event)
{
    // The scroll area hands on the viewport's event: its position is in viewport coordinates.
    if (cellAt(event->pos()).row != FamilyHeadingRow)
        return;
    QMenu menu(this);
    menu.addAction(u"上移一行"_s, this, [this] { moveFamilyRow(-1); });
    menu.addAction(u"下移一行"_s, this, [this] { moveFamilyRow(+1); });
    menu.exec(event->globalPos());
}

bool SheetView::eventFilter(QObject *watched, QEvent *event)
{
    // This filter is installed on every editor: a key that handleKey takes is eaten, and any other
    // key goes on to the editor.
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool SheetView::handleKey(QKeyEvent *event)
{
    const CellRef cell = m_sheet.currentCell();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Alt+Enter adds a line break in text cells and does nothing in combos.
        if (event->modifiers() & Qt::AltModifier) {
            if (m_editor == m_textEditor)
                m_textEditor->insertPlainText(u"\n"_s);
            return true;
        }
        // In rows 6 to 14 and in the family work-unit column, plain Enter is swallowed and the
        // cell stays current; elsewhere Enter moves on like Tab.
        const bool longField = cell.row >= 6 && cell.row <= 14;
        const bool workUnit = cell.col == CellOf(FieldKey::FamWork).col && cell.row >= FamilyFirstRow &&
                              cell.row < FamilyFirstRow + FamilyRowCount;
        if (!longField && !workUnit)
            moveToNextCell(true);
        return true;
    }
    case Qt::Key_Tab:
        moveToNextCell(true);
        return true;
    case Qt::Key_Backtab:
        moveToNextCell(false);
        return true;
    case Qt::Key_PageDown:
        scrollToBottom();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Combos keep Up and Down for their own lists.
        if (m_editor != m_textEditor)
            return false;
        const bool up = event->key() == Qt::Key_Up;
        QTextCursor cursor = m_textEditor->textCursor();
        // A copy of the cursor is moved. If it can move within the text, the editor handles the
        // key; only from the first or last line does the cell change.
        if (cursor.movePosition(up ? QTextCursor::Up : QTextCursor::Down))
            return false;
        moveVertically(up ? -1 : 1);
        return true;
    }
    default:
        return false;
    }
}

void SheetView::moveToNextCell(bool forward)
{
    const CellRef from = m_sheet.currentCell();
    // Cells are walked in reading order by a single index, row * ColumnCount + col; from the last
    // column of a row, forward goes on to column 0 of the next row.
    int index = from.row * ColumnCount + from.col;
    const int step = forward ? 1 : -1;
    // Running off either end of the form leaves the current cell unchanged.
    for (index += step; index >= 0 && index < ColumnCount * RowCount; index += step) {
        const CellRef cell{index % ColumnCount, index / ColumnCount};
        // Skips the hidden leading columns, the non-anchor parts of merged cells and locked cells.
        if (cell.col < FirstFormColumn || AnchorOf(cell) != cell || IsLocked(cell))
            continue;
        m_sheet.setCurrentCell(cell);
        ensureCellVisible(cell);
        return;
    }
}

void SheetView::moveVertically(int direction)
{
    const CellRef from = m_sheet.currentCell();
    const MergedArea area = ExtentOf(from);
    // The search starts beyond the current merged area, so a tall cell is left rather than
    // re-entered.
    for (int row = direction < 0 ? area.firstRow - 1 : area.lastRow + 1;
         row >= FirstFormRow && row < RowCount; row += direction) {
        const CellRef cell = AnchorOf({from.col, row});
        // AnchorOf can map further rows back to the current merged cell, hence the check; locked
        // cells are passed over.
        if (cell != from && !IsLocked(cell)) {
            m_sheet.setCurrentCell(cell);
            ensureCellVisible(cell);
            return;
        }
    }
}

} // namespace velmora
