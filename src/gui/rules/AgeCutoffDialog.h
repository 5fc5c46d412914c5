#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

// The dialog that asks for the age-cutoff date. It has no logic of its own.
class AgeCutoffDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AgeCutoffDialog(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(QDate date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDateEdit *dateEdit;
};
