#include "sheet/SheetView.h"

#include <QBuffer>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CellRef)

class TestSheetView : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        FormSheet sheet;
        SheetView view{sheet};
        Fixture()
        {
            sheet.SetUpSheet(FixedClock(QDate(2024, 6, 30)));
            view.show();
        }
    };

private Q_SLOTS:
    void enterFollowsTheRowRules_data()
    {
        QTest::addColumn<CellRef>("from");
        QTest::addColumn<CellRef>("to");
        QTest::newRow("name moves right") << CellRef{2, 2} << CellRef{4, 2};
        QTest::newRow("birthday skips the photo to the next row") << CellRef{6, 2} << CellRef{2, 3};
        QTest::newRow("family name") << CellRef{3, 18} << CellRef{4, 18};
        QTest::newRow("family work unit stays") << CellRef{6, 18} << CellRef{6, 18};
        QTest::newRow("resume stays") << CellRef{2, 11} << CellRef{2, 11};
        QTest::newRow("education stays") << CellRef{3, 6} << CellRef{3, 6};
        QTest::newRow("reason stays") << CellRef{2, 14} << CellRef{2, 14};
        QTest::newRow("submitting unit moves on") << CellRef{2, 23} << CellRef{2, 24};
    }
    void enterFollowsTheRowRules()
    {
        QFETCH(CellRef, from);
        QFETCH(CellRef, to);
        Fixture f;
        QVERIFY(f.sheet.setCurrentCell(from));
        QTest::keyClick(f.view.currentEditor(), Qt::Key_Return);
        QCOMPARE(f.sheet.currentCell(), to);
    }

    void typingGoesIntoTheCell()
    {
        Fixture f;
        f.sheet.setCurrentCell(CellOf(FieldKey::Resume));
        QTest::keyClicks(f.view.currentEditor(), u"1999.01-2003.05"_s);
        QTest::keyClick(f.view.currentEditor(), Qt::Key_Return, Qt::AltModifier);
        QTest::keyClicks(f.view.currentEditor(), u"x"_s);
        QCOMPARE(f.sheet.text(FieldKey::Resume), u"1999.01-2003.05\r\nx"_s);

        f.sheet.setText(FieldKey::Resume, u"甲\r\n乙"_s); // a command writes the cell being edited
        QCOMPARE(static_cast<QTextEdit *>(f.view.currentEditor())->toPlainText(), u"甲\n乙"_s);

        f.view.CommitEdit();
        QCOMPARE(f.sheet.currentCell(), CellOf(FieldKey::Name));
    }

    void pageDownScrollsWithoutMoving()
    {
        Fixture f;
        f.view.resize(776, 632);
        QTest::keyClick(f.view.currentEditor(), Qt::Key_PageDown);
        QCOMPARE(f.sheet.currentCell(), CellOf(FieldKey::Name));
        QVERIFY(f.view.verticalScrollBar()->value() > 0);
        QCOMPARE(f.view.verticalScrollBar()->value(), f.view.verticalScrollBar()->maximum());
    }

    // The photo area shows the photo's small copy, made when the sheet is painted.
    void showsThePhoto()
    {
        Fixture f;
        QImage red(300, 400, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        QVERIFY(red.save(&png, "PNG"));
        f.sheet.setPhoto(FormPhoto(png.data()));
        f.view.resize(1200, 900);
        const QPoint centre = f.view.cellRect(CellOf(FieldKey::Photo)).center();
        QCOMPARE(f.view.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::red));
    }

    void lockedCellsIgnoreClicks()
    {
        Fixture f;
        const QRect label = f.view.cellRect({1, 3});
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, label.center());
        QCOMPARE(f.sheet.currentCell(), CellOf(FieldKey::Name));
        QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, f.view.cellRect({6, 3}).center());
        QCOMPARE(f.sheet.currentCell(), CellOf(FieldKey::Birthplace));
    }

    void dropDownEditors()
    {
        Fixture f;
        f.sheet.setCurrentCell(CellOf(FieldKey::Sex));
        auto *sex = qobject_cast<QComboBox *>(f.view.currentEditor());
        QVERIFY(sex && !sex->isEditable());
        sex->setCurrentText(u"女"_s);
        QCOMPARE(f.sheet.text(FieldKey::Sex), u"女"_s);

        f.sheet.setCurrentCell(CellOf(FieldKey::Nation));
        auto *nation = qobject_cast<QComboBox *>(f.view.currentEditor());
        QVERIFY(nation && nation->isEditable());
        nation->setEditText(u"土家族"_s);
        QCOMPARE(f.sheet.text(FieldKey::Nation), u"土家族"_s);
        QCOMPARE(nation->count(), 8);
    }

    void moveFamilyRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("swappedWith");
        QTest::newRow("row 18 up") << 18 << -1 << 17;
        QTest::newRow("row 18 down") << 18 << 1 << 19;
        QTest::newRow("first row up") << 16 << -1 << 0;
        QTest::newRow("last row down") << 22 << 1 << 0;
        QTest::newRow("outside the table") << 14 << 1 << 0;
    }
    void moveFamilyRow()
    {
        QFETCH(int, row);
        QFETCH(int, direction);
        QFETCH(int, swappedWith);
        Fixture f;
        const QList<FieldKey> columns = {FieldKey::FamRel, FieldKey::FamName, FieldKey::FamBirth,
                                         FieldKey::FamPolit, FieldKey::FamWork};
        for (int member = 0; member < 7; ++member) {
            for (FieldKey column : columns)
                f.sheet.setText(FamilyCell(column, member), QString::number(member + 16));
        }
        const CellRef current{3, row};
        QVERIFY(f.sheet.setCurrentCell(row == 14 ? CellOf(FieldKey::Rmly) : current));
        f.view.MoveFamilyRow(direction);
        for (int r = 16; r <= 22; ++r) {
            const int expected = r == row && swappedWith ? swappedWith : r == swappedWith ? row : r;
            for (FieldKey column : columns)
                QCOMPARE(f.sheet.text({CellOf(column).col, r}), QString::number(expected));
        }
        QCOMPARE(f.sheet.currentCell(), row == 14 ? CellOf(FieldKey::Rmly) : current);
    }
};

QTEST_MAIN(TestSheetView)
#include "tst_sheetview.moc"
