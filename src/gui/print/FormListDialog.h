#pragma once

#include "app/ChosenForms.h"

#include <QDialog>
#include <QStringList>
#include <optional>

class QLineEdit;
class QListView;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;

namespace velmora {

class FormNameChecks;
class PinyinKeys;
class Prompter;

// The dialog in which the user picks forms of the storage folder: the list of form names on the left,
// the selection on the right (one name per line, in the order the forms are processed).
class FormListDialog : public QDialog
{
    Q_OBJECT

public:
    // The pinyin of the names comes from `keys`, which outlives the dialog.
    explicit FormListDialog(PinyinKeys &keys, QWidget *parent = nullptr);

    // Fills the list with the names (sorted); earlier items, the filter and the selection are dropped.
    void setNames(const QStringList &names);
    void setHintVisible(bool visible);
    QStringList selection() const;
    // The names the list shows now, in order, and the list's index of one of them (invalid when not shown).
    QStringList shownNames() const;
    QModelIndex indexOf(const QString &name) const;

    QLineEdit *filterEdit; // shows only the names that match by name, pinyin or initials
    QListView *formList;   // its check marks are a visual aid: the selection decides
    QPlainTextEdit *selectionEdit;
    QPushButton *okButton;         // 确定
    QPushButton *cancelButton;     // 取消
    QPushButton *selectAllButton;  // 全选
    QPushButton *selectNoneButton; // 全不选

    void clearSelection();
    void selectAll();
    void selectNone();
    void toggleFormName(const QModelIndex &index);
    void applyFilter(const QString &typed);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *hintText; // the hint about investigation materials
    FormNameChecks *m_names;
};

// Lets the user choose forms from `formFiles` (full paths) in the dialog; nothing when the list is
// empty, the selection ends up empty or the dialog is cancelled.
std::optional<ChosenForms> ChooseFormFiles(FormListDialog &dialog, Prompter &prompter,
                                           const QStringList &formFiles, const QString &caption,
                                           bool showHint);

} // namespace velmora
