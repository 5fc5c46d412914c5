#pragma once

#include "app/Failure.h"
#include "sheet/FormSheet.h"

#include <QString>

namespace velmora {

// Writes the sheet as it shows (labels, texts, merged areas, borders, column widths and row heights) to an
// .xlsx workbook.
bool ExportSheetWorkbook(const FormSheet &sheet, const QString &path, Failure &failure);

} // namespace velmora
