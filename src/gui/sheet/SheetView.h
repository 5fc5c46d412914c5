#pragma once

#include "sheet/FormSheet.h"

#include <QAbstractScrollArea>

class QComboBox;
class QTextEdit;

namespace velmora {

// The form sheet on screen: draws the layout like the printed form and keeps an editor open on the
// current cell. Typing goes straight into the cell; locked cells can never become current.
class SheetView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit SheetView(FormSheet &sheet, QWidget *parent = nullptr);

    // Takes whatever is being typed into its cell and makes `name` the current cell.
    void commitEdit();
    // The family-row commands: swap the current member's row with the one above (-1) or below (+1).
    void moveFamilyRow(int direction);
    // Brings the cell (its whole area) into view.
    void ensureCellVisible(CellRef cell);
    // Scrolls to the bottom of the form without moving the current cell.
    void scrollToBottom();
    // The rectangle of a cell's area in the viewport.
    QRect cellRect(CellRef cell) const;
    // The widget that edits the current cell.
    QWidget *currentEditor() const;
    // Whether the text of the cell is more than the cell shows (the cell is marked in its corner).
    bool textIsCut(CellRef anchor) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user moved a family member's row.
    void familyRowMoved();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CellRef cellAt(QPoint viewportPos) const;
    void prepareEditor(QWidget *editor);
    // The drop-down editor with free text or the one with only its items, made on first use.
    QComboBox *listEditor(bool freeText);
    void openEditor();
    void placeEditor();
    void takeEditorText();
    void showCellText(CellRef anchor);
    bool handleKey(QKeyEvent *event);
    void moveToNextCell(bool forward);
    void moveVertically(int direction);
    void updateScrollBars();

    FormSheet &m_sheet;
    QTextEdit *m_textEditor;
    // The drop-down editors are made when a cell first needs them, sparing the start their set-up.
    QComboBox *m_listEditor = nullptr;     // drop-down list: only its items
    QComboBox *m_freeListEditor = nullptr; // drop-down with free text
    QWidget *m_editor = nullptr;
    CellRef m_editing{-1, -1};
    bool m_syncing = false;
};

// The font of the sheet's cells: 宋体 at `pixelSize`, a Song face standing in where 宋体 is missing.
QFont SheetFont(int pixelSize);

} // namespace velmora
