/*
 * Drives the on-screen sheet view through real key presses, mouse clicks, context menus and
 * grabbed images, and checks the form sheet it edits. Each slot builds a Fixture, which holds a
 * sheet set up on a fixed date and a view of it that is already shown. The view's current editor
 * receives the input, and the results are read back from the sheet or from pixels of the viewport.
 * Two helpers count the lines of text drawn in a rectangle and close a context menu that is open.
 */
#include "sheet/SheetView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>

using namespace velmora;

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(CellRef)

namespace {

// The number of separate bands of dark pixel rows in the rectangle: the lines of text drawn there.
int InkLines(const QImage &image, const QRect &area)
{
    // Counts each switch from a row without ink to a row with ink. Rows blank, ink, ink, blank,
    // ink give 2. The rectangle is first clipped to the image.
    int bands = 0;
    bool inInk = false;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        bool ink = false;
        for (int x = inside.left(); x <= inside.right() && !ink; ++x)
            ink = qGray(image.pixel(x, y)) < 128;
        bands += ink && !inInk;
        inInk = ink;
    }
    return bands;
}

// Whether a context menu is up; it is closed.
bool CloseShownMenu()
{
    // Closes only the first visible menu found. It returns false when no menu is up, which is what
    // the caller checks.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible()) {
            menu->close();
            return true;
        }
    }
    return false;
}

} // namespace

class TestSheetView : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        FormSheet sheet;
        // Declared after sheet so the sheet exists before the view takes it, and the view is
        // destroyed before the sheet.
        SheetView view{sheet};
        Fixture()
        {
            sheet.setUpSheet(FixedClock(QDate(2024, 6, 30)));
            view.show();
        }
    };

private Q_SLOTS:
    void enterFollowsTheRowRules_data()
    {
        QTest::addColumn<CellRef>("from");
        QTest::addColumn<CellRef>("to");
        QTest::newRow("name moves right") << CellRef{2, 2} << CellRef{4, 2};
        // CellRef is {column, row}. The birthday sits next to the photo column, so Return wraps to
        // column 2 of row 3.
        QTest::newRow("birthday skips the photo to the next row") << CellRef{6, 2} << CellRef{2, 3};
        QTest::newRow("family name") << CellRef{3, 18} << CellRef{4, 18};
        // These multi-line cells keep the cursor on Return, so the key adds a line there instead
        // of moving on.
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
        // Alt+Return breaks the line inside the cell. The sheet stores that break as \r\n, while
        // the editor shows it as \n.
        QTest::keyClick(f.view.currentEditor(), Qt::Key_Return, Qt::AltModifier);
        QTest::keyClicks(f.view.currentEditor(), u"x"_s);
        QCOMPARE(f.sheet.text(FieldKey::Resume), u"1999.01-2003.05\r\nx"_s);

        // The editor follows changes made to the sheet while it is open, converting \r\n back to
        // \n.
        f.sheet.setText(FieldKey::Resume, u"甲\r\n乙"_s); // a command writes the cell being edited
        QCOMPARE(static_cast<QTextEdit *>(f.view.currentEditor())->toPlainText(), u"甲\n乙"_s);

        f.view.commitEdit();
        // After commitEdit the test expects the current cell to be the name cell again.
        QCOMPARE(f.sheet.currentCell(), CellOf(FieldKey::Name));
    }

    void pageDownScrollsWithoutMoving()
    {
        Fixture f;
        // At this size one PageDown reaches the bottom of the scroll range, and the current cell
        // stays on the name.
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
        // The photo is encoded as PNG in memory, so FormPhoto gets real file bytes and not an
        // image object.
        QVERIFY(red.save(&png, "PNG"));
        f.sheet.setPhoto(FormPhoto(png.data()));
        // The view is made large enough that the photo cell is on screen when the viewport is
        // grabbed.
        f.view.resize(1200, 900);
        const QPoint centre = f.view.cellRect(CellOf(FieldKey::Photo)).center();
        QCOMPARE(f.view.viewport()->grab().toImage().pixelColor(centre), QColor(Qt::red));
    }

    void lockedCellsIgnoreClicks()
    {
        Fixture f;
        // Column 1 holds labels. A click there must not take the cursor off the name, while a
        // click on an input cell moves it.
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
        // Sex is a fixed choice and can't be edited. Picking an item writes it to the sheet at
        // once.
        QVERIFY(sex && !sex->isEditable());
        sex->setCurrentText(u"女"_s);
        QCOMPARE(f.sheet.text(FieldKey::Sex), u"女"_s);

        f.sheet.setCurrentCell(CellOf(FieldKey::Nation));
        auto *nation = qobject_cast<QComboBox *>(f.view.currentEditor());
        QVERIFY(nation && nation->isEditable());
        nation->setEditText(u"土家族"_s);
        QCOMPARE(f.sheet.text(FieldKey::Nation), u"土家族"_s);
        // Typing a value that is not in the list stores it in the sheet but adds no item, so the
        // list still has 8 entries.
        QCOMPARE(nation->count(), 8);
    }

    // Long text wraps in the cell as drawn and as edited, never running out sideways.
    void longTextWraps_data()
    {
        QTest::addColumn<CellRef>("cell");
        QTest::newRow("rewards") << CellOf(FieldKey::Jcqk);
        QTest::newRow("assessment") << CellOf(FieldKey::Ndkh);
        QTest::newRow("reason") << CellOf(FieldKey::Rmly);
        QTest::newRow("proposed post") << CellOf(FieldKey::DutyTo);
        QTest::newRow("school") << CellRef{6, 6};
        QTest::newRow("family work unit") << FamilyCell(FieldKey::FamWork, 2);
    }
    void longTextWraps()
    {
        QFETCH(CellRef, cell);
        Fixture f;
        // 2000 px tall shows the whole form, so every cell under test is in the grab.
        f.view.resize(776, 2000);
        // Repeated six times so the text is far wider than any of these cells.
        const QString text = QString(u"某市工业和信息化局装备工业科科长、党支部书记，"_s).repeated(6);
        f.sheet.setText(cell, text);

        const QRect rect = f.view.cellRect(cell);
        const QImage drawn = f.view.viewport()->grab().toImage();
        // The 3 px inset keeps cell borders from counting as ink. At least two bands means the
        // text wrapped.
        QVERIFY2(InkLines(drawn, rect.adjusted(3, 3, -3, -3)) >= 2, "drawn on one line");
        // A 40 px strip starting just past the cell's right edge must stay blank, so no text
        // spilled into the next column.
        QCOMPARE(InkLines(drawn, QRect(rect.right() + 2, rect.top() + 3, 40, rect.height() - 6)), 0);

        f.sheet.setCurrentCell(cell);
        auto *editor = qobject_cast<QTextEdit *>(f.view.currentEditor());
        QVERIFY(editor);
        // The editor must wrap too, with no horizontal scroll range, and the first paragraph must
        // be laid out on two or more lines.
        QCOMPARE(editor->horizontalScrollBar()->maximum(), 0);
        QVERIFY(editor->document()->firstBlock().layout()->lineCount() >= 2);
    }

    // A text longer than its cell shows is marked in the cell's corner; a text that fits is not.
    void cutTextIsMarked()
    {
        Fixture f;
        f.view.resize(776, 2000);
        const CellRef duty = CellOf(FieldKey::Duty);
        f.sheet.setText(duty, u"某市发展和改革委员会副主任\r\n"_s);
        // One short line fits, so it is not marked. Four long lines do not fit.
        QVERIFY(!f.view.textIsCut(duty));
        f.sheet.setText(duty, u"某市工业和信息化局装备工业科科长、党支部书记\r\n"_s.repeated(4));
        QVERIFY(f.view.textIsCut(duty));
        const QRect rect = f.view.cellRect(duty);
        const QImage drawn = f.view.viewport()->grab().toImage();
        // The mark is a dark red pixel 2 px inside the cell's top-right corner.
        QCOMPARE(drawn.pixelColor(rect.right() - 2, rect.top() + 2), QColor(192, 0, 0));
    }

    void aLongNameEditsAsDrawn()
    {
        Fixture f;
        f.sheet.setText(FieldKey::Name, u"阿依古丽·买买提"_s);
        f.sheet.setCurrentCell(CellOf(FieldKey::Name));
        auto *editor = qobject_cast<QTextEdit *>(f.view.currentEditor());
        QVERIFY(editor);
        // A name this long wraps to two lines in the editor, as it does when drawn.
        QCOMPARE(editor->document()->firstBlock().layout()->lineCount(), 2);
        QVERIFY(!editor->verticalScrollBar()->isVisible());
        // Both lines show: the hidden part is at most the cell's inset, split above and below.
        const int hidden = int(editor->document()->size().height()) - editor->viewport()->height();
        QVERIFY(hidden <= 4);
        // The editor scrolls to centre the text. For example, hidden 4 gives scroll value 2, and a
        // negative hidden gives 0.
        QCOMPARE(editor->verticalScrollBar()->value(), qMax(0, hidden / 2));
    }

    void familyHeadingsOfferTheMoveCommands()
    {
        Fixture f;
        const QRect heading = f.view.cellRect({3, 15});
        // Rows 14 and 15 touch with no gap, so a click on the band's edge pixel must resolve to
        // row 15.
        QCOMPARE(f.view.cellRect({3, 14}).bottom() + 1, heading.top());
        // The first and the last pixel row of the band belong to row 15.
        for (int y : {heading.top(), heading.bottom()}) {
            bool shown = false;
            // The zero timer is queued before the event is sent. It then runs inside the menu's
            // own event loop and closes the menu. If no menu opens, processEvents runs it and
            // shown stays false.
            QTimer::singleShot(0, &f.view, [&] { shown = CloseShownMenu(); }); // the menu runs its own loop
            const QPoint at(heading.center().x(), y);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.view.viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(f.view.viewport(), &event);
            QCoreApplication::processEvents();
            QVERIFY2(shown, qPrintable(QString::number(y)));
        }
    }

    void moveFamilyRow_data()
    {
        // A swappedWith of 0 means no swap is expected: the first row moving up, the last row
        // moving down, and a row outside the table.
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
        // Members 0 to 6 fill rows 16 to 22. Each of their cells holds its own row number, so a
        // swap shows up as exchanged numbers.
        for (int member = 0; member < 7; ++member) {
            for (FieldKey column : columns)
                f.sheet.setText(FamilyCell(column, member), QString::number(member + 16));
        }
        const CellRef current{3, row};
        // Row 14 is tested from the reason cell, which lies on that row outside the family table.
        QVERIFY(f.sheet.setCurrentCell(row == 14 ? CellOf(FieldKey::Rmly) : current));
        f.view.moveFamilyRow(direction);
        for (int r = 16; r <= 22; ++r) {
            // With row 18 and swappedWith 17, row 18 must read "17" and row 17 "18". Every other
            // row keeps its own number.
            const int expected = r == row && swappedWith ? swappedWith : r == swappedWith ? row : r;
            for (FieldKey column : columns)
                QCOMPARE(f.sheet.text({CellOf(column).col, r}), QString::number(expected));
        }
        // The current cell stays where it was and does not follow the moved content.
        QCOMPARE(f.sheet.currentCell(), row == 14 ? CellOf(FieldKey::Rmly) : current);
    }
};

QTEST_MAIN(TestSheetView)
#include "tst_sheetview.moc"
