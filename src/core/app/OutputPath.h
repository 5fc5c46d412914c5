#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace velmora {

// Why a command that reads `inputs` must not write `output`, or the empty text when it may. A form or
// photo file (.lrm or .pic, in any case, also as the file a link leads to) is written only as a form,
// never replaced by a document; nor is any of the inputs, under whatever name it is given (another
// spelling of the path, a link, a hard link). The inputs are listed only when `output` exists: a
// large batch is not looked up twice to write a new file.
QString RefusedOutput(const QString &output, const std::function<QStringList()> &inputs);

} // namespace velmora
