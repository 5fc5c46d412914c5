/*
 * A dialog that picks forms by name. Names sit in a filtered, checkable model shown in wrapping
 * columns. A double click, or Enter in the filter box, toggles a name's check and adds or removes
 * its line in the editable selection box. That text, not the checks, is what selection() and
 * ChooseFormFiles answer. Checks are kept per name across filters and reset when new names are
 * set.
 */
#include "print/FormListDialog.h"

#include "app/FilteredNameModel.h"
#include "app/Prompter.h"
#include "sheet/SheetView.h"
#include "text/DateText.h"

#include <QCollator>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {

using namespace Qt::StringLiterals;

// The form names with their check marks, a visual aid kept per name whatever the filter shows.
class FormNameChecks : public FilteredNameModel
{
public:
    using FilteredNameModel::FilteredNameModel;

    void setNames(QStringList names)
    {
        // Every name starts unchecked, and m_checked is sized to the new list before the base
        // model takes the names, so the two already match when the names are shown.
        m_checked.assign(size_t(names.size()), false);
        FilteredNameModel::setNames(std::move(names));
    }

    void setAllChecked(bool checked, bool shownOnly)
    {
        // With shownOnly, only the names that pass the filter change, reached through their
        // indices in the full list; otherwise every name changes.
        if (shownOnly) {
            for (int name : shownNames())
                m_checked[size_t(name)] = checked;
        } else {
            m_checked.assign(m_checked.size(), checked);
        }
        // One dataChanged covers all rows shown; an empty view has no range to report.
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return FilteredNameModel::flags(index) | Qt::ItemIsUserCheckable;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Rows map through nameIndex to the full list, so a name's check follows it in and out of
        // the filter.
        if (index.isValid() && role == Qt::CheckStateRole)
            return m_checked[size_t(nameIndex(index.row()))] ? Qt::Checked : Qt::Unchecked;
        return FilteredNameModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole)
            return false;
        m_checked[size_t(nameIndex(index.row()))] = value.value<Qt::CheckState>() == Qt::Checked;
        Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
        return true;
    }

private:
    std::vector<bool> m_checked; // parallel to the names
};

namespace {

// With five columns, each grid cell starts 585 / 5 − 2 = 115 pixels wide; setNames widens it for
// long names.
constexpr int ListWidth = 585;
constexpr int ListColumns = 5;
constexpr int CheckRoom = 40; // the check box and the item's margins beside the name

} // namespace

FormListDialog::FormListDialog(PinyinKeys &keys, QWidget *parent)
    : QDialog(parent), filterEdit(new QLineEdit(this)), formList(new QListView(this)),
      selectionEdit(new QPlainTextEdit(this)), okButton(new QPushButton(u"确定"_s, this)),
      cancelButton(new QPushButton(u"取消"_s, this)), selectAllButton(new QPushButton(u"全选"_s, this)),
      selectNoneButton(new QPushButton(u"全不选"_s, this)), hintText(new QPlainTextEdit(this)),
      m_names(new FormNameChecks(keys, this))
{
    setWindowTitle(u"选择需要打印的任免表"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(890, 503);

    // The list runs top to bottom in five columns and scrolls sideways.
    formList->setModel(m_names);
    // With no edit triggers, a double click toggles a name instead of editing it.
    formList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    formList->setFixedWidth(ListWidth);
    formList->setFlow(QListView::TopToBottom);
    formList->setWrapping(true);
    formList->setResizeMode(QListView::Adjust);
    formList->setGridSize(QSize(ListWidth / ListColumns - 2, 22));
    formList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    formList->setUniformItemSizes(true); // a folder of 100,000 forms is not measured name by name
    formList->setFont(SheetFont(20));
    formList->setToolTip(u"双击增加或删除"_s);
    connect(formList, &QListView::doubleClicked, this, &FormListDialog::toggleFormName);

    filterEdit->setPlaceholderText(u"筛选：姓名、拼音或拼音首字母"_s);
    filterEdit->setToolTip(u"回车：增加或删除第一个显示的任免表"_s);
    filterEdit->setClearButtonEnabled(true);
    // The dialog filters this box's keys to turn Enter into a toggle.
    filterEdit->installEventFilter(this);
    connect(filterEdit, &QLineEdit::textChanged, this, &FormListDialog::applyFilter);
    auto *listColumn = new QVBoxLayout;
    listColumn->addWidget(filterEdit);
    listColumn->addWidget(formList, 1);

    auto *chosen = new QGroupBox(u"已选择"_s, this);
    chosen->setFixedWidth(185);
    chosen->setStyleSheet(u"QGroupBox { background: white; }"_s);
    selectionEdit->setFrameShape(QFrame::NoFrame);
    selectionEdit->setFont(SheetFont(20));
    // A K typed after a long name stays on the name's line.
    selectionEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    selectionEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *chosenLayout = new QVBoxLayout(chosen);
    chosenLayout->addWidget(selectionEdit);

    hintText->setReadOnly(true);
    hintText->setFixedSize(97, 113);
    QFont bold = hintText->font();
    bold.setBold(true);
    hintText->setFont(bold);
    hintText->setPlainText(u"\n提示：\n如有考察材料\n请在其姓名后\n加注【K】"_s);
    hintText->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    // The hint about the K mark appears only when setHintVisible asks for it, as ChooseFormFiles
    // does with showHint.
    hintText->setVisible(false);

    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(selectAllButton, &QPushButton::clicked, this, &FormListDialog::selectAll);
    connect(selectNoneButton, &QPushButton::clicked, this, &FormListDialog::selectNone);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {okButton, cancelButton, selectAllButton, selectNoneButton})
        buttons->addWidget(button);
    buttons->addWidget(hintText);
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(listColumn);
    layout->addWidget(chosen);
    layout->addLayout(buttons);
}

void FormListDialog::setNames(const QStringList &names)
{
    // One sort key per name instead of a collation of every pair the sort compares.
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    // Numeric mode orders digits by value; for example, "张三2" sorts before "张三10".
    collator.setNumericMode(true);
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(size_t(names.size()));
    for (const QString &name : names)
        keyed.emplace_back(collator.sortKey(name), name);
    std::sort(keyed.begin(), keyed.end(),
              [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (auto &entry : keyed)
        sorted.append(std::move(entry.second));
    // Signals are blocked so that clearing the text does not run applyFilter over the old names
    // once more.
    filterEdit->blockSignals(true);
    filterEdit->clear();
    filterEdit->blockSignals(false);
    // Columns as wide as the longest name needs (five fit when the names are short), so no name is
    // cut; the tooltip shows it too. Only the longest names can be the widest.
    const QFontMetrics metrics(formList->font());
    qsizetype longest = 0;
    for (const QString &name : std::as_const(sorted))
        longest = qMax(longest, name.size());
    int widest = ListWidth / ListColumns - 2;
    // Only names at least half as long, in characters, as the longest are measured; for example,
    // with a longest of 6 characters, names of 3 or more.
    for (const QString &name : std::as_const(sorted)) {
        if (name.size() * 2 >= longest)
            widest = qMax(widest, metrics.horizontalAdvance(name) + CheckRoom);
    }
    // The width is capped at 561 pixels, 24 less than the list, and the row height is kept.
    formList->setGridSize(QSize(qMin(widest, ListWidth - 24), formList->gridSize().height()));
    m_names->setNames(std::move(sorted));
}

void FormListDialog::setHintVisible(bool visible)
{
    hintText->setVisible(visible);
}

QStringList FormListDialog::selection() const
{
    // Lines come back as typed, K marks included; empty text gives one empty line, which
    // ChooseFormFiles drops.
    return selectionEdit->toPlainText().split(u'\n');
}

QStringList FormListDialog::shownNames() const
{
    QStringList names;
    for (int row = 0; row < m_names->rowCount(); ++row)
        names.append(m_names->nameAt(row));
    return names;
}

QModelIndex FormListDialog::indexOf(const QString &name) const
{
    const int row = m_names->rowOf(name);
    return row < 0 ? QModelIndex() : m_names->index(row);
}

void FormListDialog::showEvent(QShowEvent *event)
{
    // Each showing starts with an empty selection text, while the checks are left as they were.
    clearSelection();
    QDialog::showEvent(event);
}

void FormListDialog::clearSelection()
{
    selectionEdit->clear();
}

void FormListDialog::selectAll()
{
    // Under a filter, the names it shows.
    m_names->setAllChecked(true, true);
    // The selection text is replaced by the shown names, dropping any lines typed before.
    selectionEdit->setPlainText(shownNames().join(u'\n'));
}

void FormListDialog::selectNone()
{
    selectionEdit->clear();
    // Clears the checks of every name, whether shown or not.
    m_names->setAllChecked(false, false);
}

void FormListDialog::toggleFormName(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QString name = m_names->nameAt(index.row());
    // The new state is the reverse of the current check.
    const bool checked = index.data(Qt::CheckStateRole).value<Qt::CheckState>() != Qt::Checked;
    m_names->setData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    QStringList lines = selectionEdit->toPlainText().split(u'\n');
    // Splitting empty text gives one blank line, which is removed so the joined text does not
    // begin with a line break.
    if (selectionEdit->toPlainText().isEmpty())
        lines.clear();
    // A line matches the name when equal ignoring case. A matching line is removed whatever the
    // new state; otherwise the name is appended only when it is now checked.
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
        return line.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (same != lines.end())
        lines.erase(same);
    else if (checked)
        lines.append(name);
    else
        return;
    selectionEdit->setPlainText(lines.join(u'\n'));
}

void FormListDialog::applyFilter(const QString &typed)
{
    m_names->filter(typed);
}

bool FormListDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the filter box does what a double click on the first name shown does, and leaves the
    // box ready for the next name; it does not close the dialog.
    if (watched == filterEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Row 0 is the first name the filter shows. With none shown, the index is invalid and
            // toggleFormName does nothing.
            toggleFormName(m_names->index(0));
            // Selecting the filter text lets the next name typed replace it.
            filterEdit->selectAll();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<ChosenForms> ChooseFormFiles(FormListDialog &dialog, Prompter &prompter,
                                           const QStringList &formFiles, const QString &caption,
                                           bool showHint)
{
    // With no form files the dialog is not shown, and nothing is answered.
    if (formFiles.isEmpty())
        return {};
    dialog.setHintVisible(showHint);
    dialog.setWindowTitle(caption);
    ChosenForms chosen;
    QStringList names;
    for (const QString &file : formFiles) {
        const QFileInfo info(file);
        // completeBaseName drops only the last suffix, so "a.b.x" gives "a.b". The folder ends up
        // as that of the last file.
        names.append(info.completeBaseName());
        chosen.folder = info.absolutePath();
    }
    dialog.setNames(names);
    if (names.isEmpty())
        return {};
    const int result = prompter.exec(dialog);
    // The selection is read whatever the result, but only an accepted dialog with a non-blank line
    // answers it.
    for (const QString &line : dialog.selection()) {
        // Blank lines are dropped after trimming; the lines kept stay untrimmed.
        if (!TrimText(line).isEmpty())
            chosen.names.append(line);
    }
    if (result != QDialog::Accepted || chosen.names.isEmpty())
        return {};
    return chosen;
}

} // namespace velmora
