#include "sheet/FormSheet.h"

namespace velmora {

using namespace SheetLayout;

FormSheet::FormSheet(QObject *parent) : QObject(parent)
{
    m_kinds.fill(CellKind::Text);
}

QString FormSheet::text(CellRef cell) const
{
    if (!IsInSheet(cell))
        return {};
    return m_texts[slot(AnchorOf(cell))];
}

void FormSheet::setText(CellRef cell, const QString &text)
{
    if (!IsInSheet(cell))
        return;
    const CellRef anchor = AnchorOf(cell);
    QString &stored = m_texts[slot(anchor)];
    if (stored == text && stored.isNull() == text.isNull())
        return;
    stored = text;
    Q_EMIT cellChanged(anchor);
}

CellKind FormSheet::kind(CellRef cell) const
{
    return IsInSheet(cell) ? m_kinds[slot(AnchorOf(cell))] : CellKind::Text;
}

void FormSheet::setKind(CellRef cell, CellKind kind)
{
    if (IsInSheet(cell))
        m_kinds[slot(AnchorOf(cell))] = kind;
}

QStringList FormSheet::dropDownItems(CellRef cell) const
{
    return IsInSheet(cell) ? m_items[slot(AnchorOf(cell))] : QStringList();
}

void FormSheet::addDropDownItem(CellRef cell, const QString &item)
{
    if (IsInSheet(cell))
        m_items[slot(AnchorOf(cell))].append(item);
}

bool FormSheet::accepts(CellRef cell, const QString &text) const
{
    if (!IsInSheet(cell) || IsLocked(cell))
        return false;
    if (kind(cell) == CellKind::DropDownList)
        return text.isEmpty() || dropDownItems(cell).contains(text);
    return kind(cell) != CellKind::Picture;
}

bool FormSheet::setCurrentCell(CellRef cell)
{
    if (!IsInSheet(cell) || IsLocked(cell))
        return false;
    const CellRef anchor = AnchorOf(cell);
    if (anchor != m_current) {
        m_current = anchor;
        Q_EMIT currentCellChanged(anchor);
    }
    return true;
}

void FormSheet::setPhoto(const FormPhoto &photo)
{
    if (photo.isNull() && m_photo.isNull())
        return;
    m_photo = photo;
    Q_EMIT photoChanged();
}

void FormSheet::setUpSheet(const Clock &clock)
{
    m_tooltips = false;
    for (const FieldSpec &field : FieldMap()) {
        const int rows = field.part == RecordPart::FamilyColumn ? FamilyRowCount : 1;
        const QStringList items = DropDownItems(field.id);
        for (int member = 0; member < rows; ++member) {
            const CellRef cell{field.cell.col, field.cell.row + member};
            setKind(cell, field.kind);
            m_items[slot(cell)] = items;
        }
    }
    setText(FieldKey::FillDate, EightDigitDate(clock.today()));
    m_pasteTextOnly = true;
}

void FormSheet::clearFields()
{
    for (const FieldSpec &field : FieldMap()) {
        if (field.id == FieldKey::FillDate)
            continue;
        const int rows = field.part == RecordPart::FamilyColumn ? FamilyRowCount : 1;
        for (int member = 0; member < rows; ++member)
            setText(CellRef{field.cell.col, field.cell.row + member}, QString());
    }
    m_unshown = {};
    clearPhoto();
    setCurrentCell(CellOf(FieldKey::Name));
}

QString EightDigitDate(QDate date)
{
    return date.toString(u"yyyyMMdd");
}

} // namespace velmora
