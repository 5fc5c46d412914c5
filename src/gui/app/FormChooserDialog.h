#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListView;

namespace velmora {

class FilteredNameModel;
class PinyinKeys;

// Picks one form of a large storage folder: a filter box that matches the name, its pinyin or its
// pinyin initials as the user types, and the list of the forms that match. Enter or a double click
// closes the dialog with the form.
class FormChooserDialog : public QDialog
{
    Q_OBJECT

public:
    FormChooserDialog(PinyinKeys &keys, QWidget *parent = nullptr);

    // The forms to choose from, as full paths in the order shown; the filter is emptied.
    void setForms(const QStringList &paths);
    // The form chosen, after the dialog was accepted.
    QString chosenForm() const { return m_chosen; }
    // The names the list shows now.
    QStringList shownNames() const;

    QLineEdit *filterEdit() const { return m_filter; }
    QListView *formList() const { return m_list; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFilter(const QString &typed);
    void chooseRow(int row);
    void showCount();

    QStringList m_paths;
    QLineEdit *m_filter;
    QListView *m_list;
    QLabel *m_count;
    FilteredNameModel *m_model;
    QString m_chosen;
};

} // namespace velmora
