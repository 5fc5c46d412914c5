#include "print/FormListDialog.h"

#include "app/Prompter.h"
#include "rules/DateText.h"
#include "sheet/SheetView.h"

#include <QCollator>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int ListWidth = 585;
constexpr int ListColumns = 5;

} // namespace

TFrmprintlst::TFrmprintlst(QWidget *parent)
    : QDialog(parent), vekfilelst(new QListWidget(this)), Memo1(new QPlainTextEdit(this)),
      cxButton1(new QPushButton(u"确定"_s, this)), cxButton2(new QPushButton(u"取消"_s, this)),
      cxButton3(new QPushButton(u"全选"_s, this)), cxButton4(new QPushButton(u"全不选"_s, this)),
      cxMemo1(new QPlainTextEdit(this))
{
    setWindowTitle(u"选择需要打印的任免表"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(890, 503);

    // The list runs top to bottom in five columns and scrolls sideways.
    vekfilelst->setFixedWidth(ListWidth);
    vekfilelst->setFlow(QListView::TopToBottom);
    vekfilelst->setWrapping(true);
    vekfilelst->setResizeMode(QListView::Adjust);
    vekfilelst->setGridSize(QSize(ListWidth / ListColumns - 2, 22));
    vekfilelst->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vekfilelst->setFont(SheetFont(20));
    vekfilelst->setToolTip(u"双击增加或删除"_s);
    connect(vekfilelst, &QListWidget::itemDoubleClicked, this, &TFrmprintlst::vekfilelstDblClick);

    auto *chosen = new QGroupBox(u"已选择"_s, this);
    chosen->setFixedWidth(185);
    chosen->setStyleSheet(u"QGroupBox { background: white; }"_s);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFont(SheetFont(20));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *chosenLayout = new QVBoxLayout(chosen);
    chosenLayout->addWidget(Memo1);

    cxMemo1->setReadOnly(true);
    cxMemo1->setFixedSize(97, 113);
    QFont bold = cxMemo1->font();
    bold.setBold(true);
    cxMemo1->setFont(bold);
    cxMemo1->setPlainText(u"\n提示：\n如有考察材料\n请在其姓名后\n加注【K】"_s);
    cxMemo1->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    cxMemo1->setVisible(false);

    connect(cxButton1, &QPushButton::clicked, this, &QDialog::accept);
    connect(cxButton2, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButton3, &QPushButton::clicked, this, &TFrmprintlst::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFrmprintlst::cxButton4Click);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *button : {cxButton1, cxButton2, cxButton3, cxButton4})
        buttons->addWidget(button);
    buttons->addWidget(cxMemo1);
    buttons->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(vekfilelst);
    layout->addWidget(chosen);
    layout->addLayout(buttons);
}

void TFrmprintlst::setNames(const QStringList &names)
{
    QStringList sorted = names;
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setNumericMode(true);
    std::sort(sorted.begin(), sorted.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    vekfilelst->clear();
    for (const QString &name : sorted) {
        auto *item = new QListWidgetItem(name, vekfilelst);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFrmprintlst::setHintVisible(bool visible)
{
    cxMemo1->setVisible(visible);
}

QStringList TFrmprintlst::selection() const
{
    return Memo1->toPlainText().split(u'\n');
}

void TFrmprintlst::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFrmprintlst::FormShow()
{
    Memo1->clear();
}

void TFrmprintlst::cxButton3Click()
{
    QStringList names;
    for (int i = 0; i < vekfilelst->count(); ++i) {
        vekfilelst->item(i)->setCheckState(Qt::Checked);
        names.append(vekfilelst->item(i)->text());
    }
    Memo1->setPlainText(names.join(u'\n'));
}

void TFrmprintlst::cxButton4Click()
{
    Memo1->clear();
    for (int i = 0; i < vekfilelst->count(); ++i)
        vekfilelst->item(i)->setCheckState(Qt::Unchecked);
}

void TFrmprintlst::vekfilelstDblClick(QListWidgetItem *item)
{
    if (!item)
        return;
    const bool checked = item->checkState() != Qt::Checked;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    QStringList lines = Memo1->toPlainText().split(u'\n');
    if (Memo1->toPlainText().isEmpty())
        lines.clear();
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const QString &line) {
        return line.compare(item->text(), Qt::CaseInsensitive) == 0;
    });
    if (same != lines.end())
        lines.erase(same);
    else if (checked)
        lines.append(item->text());
    else
        return;
    Memo1->setPlainText(lines.join(u'\n'));
}

std::optional<ChosenForms> ChooseFormFiles(TFrmprintlst &dialog, Prompter &prompter, const QStringList &formFiles,
                                           const QString &caption, bool showHint)
{
    if (formFiles.isEmpty())
        return {};
    dialog.setHintVisible(showHint);
    dialog.setWindowTitle(caption);
    ChosenForms chosen;
    QStringList names;
    for (const QString &file : formFiles) {
        const QFileInfo info(file);
        names.append(info.completeBaseName());
        chosen.folder = info.absolutePath();
    }
    dialog.setNames(names);
    if (dialog.vekfilelst->count() == 0)
        return {};
    const int result = prompter.exec(dialog);
    for (const QString &line : dialog.selection()) {
        if (!TrimText(line).isEmpty())
            chosen.names.append(line);
    }
    if (result != QDialog::Accepted || chosen.names.isEmpty())
        return {};
    return chosen;
}
