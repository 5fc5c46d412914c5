#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;

namespace velmora {

// The dialog that asks for the age-cutoff date. It has no logic of its own. The date is typed
// (2025-06-30, 2025.06.30 or 20250630) or picked from a calendar.
class AgeCutoffDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AgeCutoffDialog(QWidget *parent = nullptr);

    // The date typed, or an invalid date for a text that is not one.
    QDate date() const;
    void setDate(QDate date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *dateEdit;
};

} // namespace velmora
