#include "rules/AgeCutoffDialog.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AgeCutoffDialog::AgeCutoffDialog(QWidget *parent) : QDialog(parent), dateEdit(new QDateEdit(this))
{
    setWindowTitle(u"确定计算年龄时间"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(320, 121);

    dateEdit->setObjectName(u"dateEdit"_s);
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(u"yyyy-MM-dd"_s);
    auto *field = new QHBoxLayout;
    field->addWidget(new QLabel(u"年龄计算截止时间："_s, this));
    field->addWidget(dateEdit, 1);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"cancelButton"_s);
    auto *ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"okButton"_s);
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addWidget(rule);
    layout->addLayout(buttons);
}

void AgeCutoffDialog::showEvent(QShowEvent *event)
{
    // Every time, also when it comes back after the out-of-range message: the user types a date.
    QDialog::showEvent(event);
    dateEdit->setFocus();
    dateEdit->setSelectedSection(QDateTimeEdit::YearSection);
}

QDate AgeCutoffDialog::date() const
{
    return dateEdit->date();
}

void AgeCutoffDialog::setDate(QDate date)
{
    dateEdit->setDate(date);
}
