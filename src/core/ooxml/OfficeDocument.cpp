/*
 * Reads a package into memory, hands it to the derived class through attach, and keeps it only
 * when both steps succeed; save and saveAs write through the kept package.
 */
#include "ooxml/OfficeDocument.h"

#include "ooxml/OfficePackage.h"

namespace velmora {

using namespace Qt::StringLiterals;

OfficeDocument::OfficeDocument(Failure::Task task) : m_task(task) {}
OfficeDocument::~OfficeDocument() = default;

Failure OfficeDocument::open(const QString &path)
{
    close();
    auto parts = std::make_unique<OfficePackage>();
    Failure failure = parts->open(path, m_task);
    if (!failure)
        failure = attach(parts.get());
    // On either failure attach(nullptr) makes the derived class forget whatever a partial attach
    // kept; the earlier document was already closed above.
    if (failure)
        attach(nullptr);
    else
        m_parts = std::move(parts);
    return failure;
}

Failure OfficeDocument::save()
{
    return saveAs(m_parts ? m_parts->path() : QString());
}

Failure OfficeDocument::saveAs(const QString &path)
{
    if (!m_parts)
        return {m_task, Failure::WriteFailed, path, u"no document is open"_s};
    return m_parts->saveAs(path);
}

void OfficeDocument::close()
{
    attach(nullptr);
    m_parts.reset();
}

} // namespace velmora
