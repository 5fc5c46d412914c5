#pragma once

#include "app/Clock.h"
#include "photo/FormPhoto.h"
#include "sheet/CellRef.h"
#include "sheet/FieldMap.h"
#include "sheet/SheetLayout.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

namespace velmora {

// Record fields that no cell shows, kept as they were read so that a save writes them back: fields 13
// to 16, which this program leaves empty, and the fields after the 31st that other programs write.
struct UnshownRecordFields
{
    std::array<QString, 4> unused; // fields 13 to 16
    QStringList beyond;            // field 32 on
};

// The one form being edited: 8 x 25 cells of text, their kinds and drop-down lists, and the photo.
// A merged area is read and written through its top-left cell; any cell of the area answers for it.
class FormSheet : public QObject
{
    Q_OBJECT

public:
    explicit FormSheet(QObject *parent = nullptr);

    // The text of a cell; line breaks inside it are CR LF.
    QString text(CellRef cell) const;
    QString text(FieldKey field) const { return text(CellOf(field)); }
    // Sets the text of a cell; the empty text empties it. Cells outside the sheet are ignored.
    void setText(CellRef cell, const QString &text);
    void setText(FieldKey field, const QString &text) { setText(CellOf(field), text); }
    // A cell is empty when it holds no text; blanks are text.
    bool isEmpty(CellRef cell) const { return text(cell).isEmpty(); }
    bool isEmpty(FieldKey field) const { return isEmpty(CellOf(field)); }

    CellKind kind(CellRef cell) const;
    void setKind(CellRef cell, CellKind kind);
    QStringList dropDownItems(CellRef cell) const;
    void addDropDownItem(CellRef cell, const QString &item);
    // Whether typing `text` into the cell is allowed by its kind (a drop-down list takes only its items).
    bool accepts(CellRef cell, const QString &text) const;

    CellRef currentCell() const { return m_current; }
    // Makes `cell` (or its area's anchor) the current cell; locked cells are refused and nothing changes.
    bool setCurrentCell(CellRef cell);

    // The form's photo; its small copy is shown in the photo area.
    const FormPhoto &photo() const { return m_photo; }
    bool hasPhoto() const { return !m_photo.isNull(); }
    void setPhoto(const FormPhoto &photo);
    void clearPhoto() { setPhoto({}); }

    // The record fields without a cell, as last read (none for a new form).
    const UnshownRecordFields &unshownFields() const { return m_unshown; }
    void setUnshownFields(UnshownRecordFields fields) { m_unshown = std::move(fields); }

    // Tooltips and paste mode: the grid takes only plain text when pasting.
    bool tooltipsEnabled() const { return m_tooltips; }
    bool pastesTextOnly() const { return m_pasteTextOnly; }

    // One-time preparation: cell kinds, drop-down lists, today's fill-in date, text-only paste.
    void setUpSheet(const Clock &clock);
    // Empties every field but the fill-in date, the fields without a cell and the photo; `name` becomes the
    // current cell.
    void clearFields();

Q_SIGNALS:
    void cellChanged(CellRef anchor);
    void photoChanged();
    void currentCellChanged(CellRef cell);

private:
    static int slot(CellRef anchor) { return anchor.row * SheetLayout::ColumnCount + anchor.col; }

    std::array<QString, SheetLayout::ColumnCount * SheetLayout::RowCount> m_texts;
    std::array<CellKind, SheetLayout::ColumnCount * SheetLayout::RowCount> m_kinds{};
    std::array<QStringList, SheetLayout::ColumnCount * SheetLayout::RowCount> m_items;
    CellRef m_current = SheetLayout::InitialCell;
    FormPhoto m_photo;
    UnshownRecordFields m_unshown;
    bool m_tooltips = true;
    bool m_pasteTextOnly = false;
};

// Today's date as eight digits, the form of the fill-in date.
QString EightDigitDate(QDate date);

} // namespace velmora
