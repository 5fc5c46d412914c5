/*
 * Builds the age-cutoff dialog: a text field for the date, a drop-down calendar beside it, and
 * Cancel and OK buttons. The text field is the only store of the date. date() parses whatever the
 * field holds, setDate writes the ISO form into it, and the calendar reads from and writes to it
 * only through those two.
 */
#include "rules/AgeCutoffDialog.h"

#include "text/DateText.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace velmora {

using namespace Qt::StringLiterals;

AgeCutoffDialog::AgeCutoffDialog(QWidget *parent) : QDialog(parent), dateEdit(new QLineEdit(this))
{
    setWindowTitle(u"确定计算年龄时间"_s);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(320, 121);

    // A plain text field: a section-wise date editor turned 2025-06-30, typed in one go, into another date.
    dateEdit->setObjectName(u"dateEdit"_s);
    dateEdit->setToolTip(u"例：2025-06-30、2025.06.30 或 20250630"_s);
    auto *calendarButton = new QToolButton(this);
    calendarButton->setObjectName(u"calendarButton"_s);
    calendarButton->setArrowType(Qt::DownArrow);
    calendarButton->setPopupMode(QToolButton::InstantPopup);
    // The calendar sits inside a menu as a widget action, so the arrow button opens it as a
    // drop-down.
    auto *calendarMenu = new QMenu(calendarButton);
    auto *calendar = new QCalendarWidget(calendarMenu);
    auto *calendarAction = new QWidgetAction(calendarMenu);
    calendarAction->setDefaultWidget(calendar);
    calendarMenu->addAction(calendarAction);
    calendarButton->setMenu(calendarMenu);
    // Before each opening the calendar moves to the typed date; text that does not parse leaves
    // the calendar's earlier selection.
    connect(calendarMenu, &QMenu::aboutToShow, this, [this, calendar] {
        if (const QDate typed = date(); typed.isValid())
            calendar->setSelectedDate(typed);
    });
    // A click replaces the text with the picked date in ISO form and closes the drop-down.
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendarMenu](QDate picked) {
        setDate(picked);
        calendarMenu->hide();
    });
    auto *field = new QHBoxLayout;
    field->setSpacing(0);
    field->addWidget(new QLabel(u"年龄计算截止时间："_s, this));
    field->addWidget(dateEdit, 1);
    field->addWidget(calendarButton);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    auto *cancel = new QPushButton(u"取消"_s, this);
    cancel->setObjectName(u"cancelButton"_s);
    auto *ok = new QPushButton(u"确定"_s, this);
    ok->setObjectName(u"okButton"_s);
    // OK is the default button, so Enter in the text field accepts the dialog.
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
    // Every time, also when it comes back after the out-of-range message: the user types a date
    // over the one shown.
    QDialog::showEvent(event);
    dateEdit->setFocus();
    // With the whole text selected, the first keystroke replaces the entire date.
    dateEdit->selectAll();
}

QDate AgeCutoffDialog::date() const
{
    // Parsing is left to DateFromTypedText; an invalid QDate tells the caller that the text is not
    // a date.
    return DateFromTypedText(dateEdit->text());
}

void AgeCutoffDialog::setDate(QDate date)
{
    dateEdit->setText(IsoDateText(date));
}

} // namespace velmora
