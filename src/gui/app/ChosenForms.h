#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The forms the user chose for a batch command: their folder and their base names in processing order.
struct ChosenForms
{
    QString folder;
    QStringList names;
};

} // namespace velmora
