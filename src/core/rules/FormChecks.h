#pragma once

#include "sheet/CellRef.h"

#include <QString>

namespace velmora {

class FormSheet;

// The outcome of the name and date check run before a form is saved, printed or turned into a document.
struct FormCheckResult
{
    bool passed = true;
    int step = 0;               // 1 to 8: the check that failed
    CellRef cell;               // the cell to select
    bool showLowerPart = false; // move the current row to row 20 first, bringing the lower part into view
    QString message;            // shown in a box captioned "提示" with a warning icon

    explicit operator bool() const { return passed; }
};

inline constexpr int LowerPartRow = 20;

// Checks the name and the date cells in order; the first failure is returned. `useCutoff` is prn1.
FormCheckResult CheckFormDates(const FormSheet &sheet, bool useCutoff);

} // namespace velmora
