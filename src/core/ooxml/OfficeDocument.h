#pragma once

#include "app/Failure.h"

#include <QString>

#include <memory>

namespace velmora {

class OfficePackage;

// An Office document held in memory on its whole package (see OfficePackage): edited through the class
// that derives from this one, and written back with every part not changed left as it came. Its
// failures are of the task the program has documents of that kind for.
class OfficeDocument
{
public:
    OfficeDocument(const OfficeDocument &) = delete;
    OfficeDocument &operator=(const OfficeDocument &) = delete;
    virtual ~OfficeDocument();

    // Reads the whole package; a failure for a missing file, a damaged or oversized package, or one that
    // is no document of this kind. Whatever was open before is forgotten.
    Failure open(const QString &path);
    // Writes the package back to the file it came from, replacing it only once fully written.
    Failure save();
    // Writes the package to `path` the same way; the document keeps its origin.
    Failure saveAs(const QString &path);
    // Forgets the document and its changes.
    void close();

protected:
    explicit OfficeDocument(Failure::Task task);

private:
    // Finds in `package`, just read, what a document of this kind is made of, and keeps it; a failure
    // when it is no such document (see OfficePackage::refused). With none, forgets what it kept.
    virtual Failure attach(OfficePackage *package) = 0;

    Failure::Task m_task;
    std::unique_ptr<OfficePackage> m_parts;
};

} // namespace velmora
