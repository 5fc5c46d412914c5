/*
 * Tests the sheet layer. It checks the fixed layout's column widths, row heights and merged areas,
 * and the field map tying each field key to its anchor cell. It also checks that writes through
 * any cell of a merged area reach the anchor, which cells can become current, what setUpSheet
 * prepares, and how FormDocument::clearForm empties the form.
 */
#include "formfile/FormDocument.h"
#include "sheet/FormSheet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <numeric>

using namespace velmora;

using namespace Qt::StringLiterals;
using namespace SheetLayout;

Q_DECLARE_METATYPE(CellRef)

class TestFormSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The form columns sum to 640 and the rows to 1524, with 28 merged areas. Each form cell lies
    // in at most one area and has a look whose role is not Header.
    void layoutHasTheFormsShape()
    {
        int width = 0;
        for (int col = FirstFormColumn; col < ColumnCount; ++col)
            width += ColumnWidth(col);
        int height = 0;
        for (int row = FirstFormRow; row < RowCount; ++row)
            height += RowHeight(row);
        QCOMPARE(width, 640);
        QCOMPARE(height, 1524);
        QCOMPARE(MergedAreas().size(), 28u);
        // No two areas overlap, and every form cell has a look.
        for (int row = FirstFormRow; row < RowCount; ++row) {
            for (int col = FirstFormColumn; col < ColumnCount; ++col) {
                const CellRef cell{col, row};
                int areas = 0;
                for (const MergedArea &area : MergedAreas())
                    areas += area.contains(cell);
                QVERIFY2(areas <= 1, qPrintable(u"(%1, %2)"_s.arg(col).arg(row)));
                QVERIFY(LookOf(cell).role != Role::Header);
            }
        }
    }

    void fieldMapCellsAreInputs()
    {
        for (const FieldSpec &field : FieldMap()) {
            // Each field's cell is its own anchor, and only the photo is locked. Looking a field
            // up by its key string returns the same spec.
            QCOMPARE(AnchorOf(field.cell), field.cell);
            QCOMPARE(IsLocked(field.cell), field.id == FieldKey::Photo);
            QCOMPARE(FieldByKey(QString(field.key)), &field);
        }
        // Record field 10 feeds two fields, Edu1 and Edu2; field 13 feeds none.
        QCOMPARE(FieldsOfRecordField(10).size(), 2u);
        QVERIFY(FieldsOfRecordField(13).empty());
        QCOMPARE(LookOf({2, 6}).text, u"全日制\r\n教  育");
        QCOMPARE(LookOf({7, 4}).role, Role::Photo);
    }

    void mergedAreaIsAddressedThroughItsAnchor()
    {
        FormSheet sheet;
        QSignalSpy changed(&sheet, &FormSheet::cellChanged);
        // {5, 8} lies inside the Duty area. The text is stored at the anchor, and the single
        // cellChanged signal carries the anchor, not the cell written.
        sheet.setText({5, 8}, u"副局长"_s);
        QCOMPARE(sheet.text(FieldKey::Duty), u"副局长"_s);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().first().value<CellRef>(), CellOf(FieldKey::Duty));
        // Writing to {9, 9} leaves it reading empty.
        sheet.setText({9, 9}, u"x"_s);
        QCOMPARE(sheet.text({9, 9}), QString());
    }

    void lockedCellsCannotBecomeCurrent()
    {
        FormSheet sheet;
        QCOMPARE(sheet.currentCell(), InitialCell);
        // A refused cell returns false and leaves the current cell where it was.
        QVERIFY(!sheet.setCurrentCell({1, 2})); // label
        QVERIFY(!sheet.setCurrentCell({4, 1})); // title band
        QVERIFY(!sheet.setCurrentCell({7, 3})); // photo area
        QCOMPARE(sheet.currentCell(), InitialCell);
        // {7, 11} lies in the resume area, so the current cell becomes the resume anchor.
        QVERIFY(sheet.setCurrentCell({7, 11}));
        QCOMPARE(sheet.currentCell(), CellOf(FieldKey::Resume));
    }

    void setUpPreparesKindsListsAndFillDate()
    {
        FormSheet sheet;
        // A fixed clock makes the fill date predictable; it is written as yyyyMMdd.
        sheet.setUpSheet(FixedClock(QDate(2024, 3, 5)));
        QCOMPARE(sheet.text(FieldKey::FillDate), u"20240305"_s);
        QVERIFY(!sheet.tooltipsEnabled());
        QVERIFY(sheet.pastesTextOnly());
        // Sex is a closed list, and accepts rejects text outside it. Family relations use
        // DropDownFree, with 16 items per row, and political status has 12 items.
        QCOMPARE(sheet.kind(CellOf(FieldKey::Sex)), CellKind::DropDownList);
        QCOMPARE(sheet.dropDownItems(CellOf(FieldKey::Sex)), QStringList({u"男"_s, u"女"_s}));
        QVERIFY(sheet.accepts(CellOf(FieldKey::Sex), u"女"_s));
        QVERIFY(!sheet.accepts(CellOf(FieldKey::Sex), u"未知"_s));
        QVERIFY(sheet.accepts(CellOf(FieldKey::Nation), u"土家族"_s));
        QCOMPARE(sheet.dropDownItems(CellOf(FieldKey::Nation)).last(), u"维吾尔族"_s);
        for (int member = 0; member < FamilyRowCount; ++member) {
            QCOMPARE(sheet.kind(FamilyCell(FieldKey::FamRel, member)), CellKind::DropDownFree);
            QCOMPARE(sheet.dropDownItems(FamilyCell(FieldKey::FamRel, member)).size(), 16);
            QCOMPARE(sheet.dropDownItems(FamilyCell(FieldKey::FamPolit, member)).size(), 12);
        }
        QCOMPARE(sheet.kind(CellOf(FieldKey::Photo)), CellKind::Picture);
        QCOMPARE(sheet.kind(CellOf(FieldKey::Resume)), CellKind::Text);
    }

    void clearFormKeepsOnlyTheFillDate()
    {
        // clearForm is called on the document; the sheet is reached through it.
        FormDocument form;
        FormSheet &sheet = form.sheet();
        sheet.setUpSheet(FixedClock(QDate(2024, 3, 5)));
        for (const FieldSpec &field : FieldMap()) {
            if (field.id != FieldKey::FillDate)
                sheet.setText(field.cell, u"x"_s);
        }
        // Row 6 is the last family member, beyond the anchor cells checked in the loop.
        sheet.setText(FamilyCell(FieldKey::FamWork, 6), u"x"_s);
        // A GIF header followed by zero bytes serves as the photo.
        sheet.setPhoto(FormPhoto(QByteArray("GIF89a") + QByteArray(16, '\0')));
        sheet.setCurrentCell(CellOf(FieldKey::Resume));
        form.setCurrentFormFile(u"/some/form.lrm"_s);

        form.clearForm();
        // Only the fill date survives. Every other field is emptied, the photo is removed, the
        // current cell returns to Name and the form file path is cleared.
        QCOMPARE(sheet.text(FieldKey::FillDate), u"20240305"_s);
        QVERIFY(sheet.isEmpty(FieldKey::AgeDate));
        QVERIFY(sheet.isEmpty(FamilyCell(FieldKey::FamWork, 6)));
        for (const FieldSpec &field : FieldMap()) {
            if (field.id != FieldKey::FillDate)
                QVERIFY2(sheet.isEmpty(field.cell), field.key.data());
        }
        QVERIFY(!sheet.hasPhoto());
        QCOMPARE(sheet.currentCell(), CellOf(FieldKey::Name));
        QVERIFY(form.currentFormFile().isEmpty());
    }
};

// QTEST_MAIN creates an application object before the tests run.
QTEST_MAIN(TestFormSheet)
#include "tst_formsheet.moc"
