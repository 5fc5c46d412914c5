#pragma once

#include <QDialog>
#include <QStringList>
#include <optional>

class Prompter;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The dialog in which the user picks forms of the storage folder: the list of form names on the left,
// the selection on the right (one name per line, in the order the forms are processed).
class TFrmprintlst : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmprintlst(QWidget *parent = nullptr);

    // Fills the list with the names (sorted); earlier items and the selection are dropped.
    void setNames(const QStringList &names);
    void setHintVisible(bool visible);
    QStringList selection() const;

    QListWidget *vekfilelst;
    QPlainTextEdit *Memo1;
    QPushButton *cxButton1; // 确定
    QPushButton *cxButton2; // 取消
    QPushButton *cxButton3; // 全选
    QPushButton *cxButton4; // 全不选

    void FormShow();
    void cxButton3Click();
    void cxButton4Click();
    void vekfilelstDblClick(QListWidgetItem *item);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPlainTextEdit *cxMemo1; // the hint about investigation materials
};

// What the user chose: the folder of the forms and their base names in processing order.
struct ChosenForms
{
    QString folder;
    QStringList names;
};

// Lets the user choose forms from `formFiles` (full paths) in the dialog; nothing when the list is
// empty, the selection ends up empty or the dialog is cancelled.
std::optional<ChosenForms> ChooseFormFiles(TFrmprintlst &dialog, Prompter &prompter, const QStringList &formFiles,
                                           const QString &caption, bool showHint);
