#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

// The dialog that asks for the age-cutoff date. It has no logic of its own.
class TFrmagedate : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmagedate(QWidget *parent = nullptr);

    QDate date() const;
    void setDate(QDate date);

private:
    QDateEdit *cxDateEdit1;
};
