/*
 * Keeps the package's parts as bytes, with a cache of parsed XML trees keyed by part name beside
 * them. xml() fills the cache lazily, changed() marks an entry to be serialized, and saveAs()
 * copies marked trees back into the part bytes before zipping. open() must come first, since it
 * sets the task and path that every refusal reports. The relationship helpers and addImage() go
 * through the same cache.
 */
#include "ooxml/OfficePackage.h"

#include "ooxml/PackageParts.h"

#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

Failure OfficePackage::open(const QString &path, Failure::Task task)
{
    m_path = path;
    m_task = task;
    // Both stores are cleared, since ReadPackage only appends and a second open() must keep
    // nothing of the first package.
    m_parts.clear();
    m_xml.clear();
    return ReadPackage(path, m_parts, task);
}

Failure OfficePackage::refused(const QString &detail) const
{
    return {m_task, Failure::Unreadable, m_path, detail};
}

Failure OfficePackage::saveAs(const QString &path)
{
    for (auto &[name, entry] : m_xml) {
        // FindPackagePart is not null here, because changed() appends any missing part before
        // marking it.
        if (entry.changed)
            FindPackagePart(m_parts, name)->bytes = PartXmlBytes(entry.xml);
        entry.changed = false;
    }
    return WritePackage(path, m_parts, m_task);
}

bool OfficePackage::contains(const QByteArray &name) const
{
    return std::any_of(m_parts.cbegin(), m_parts.cend(),
                       [&](const PackagePart &part) { return part.name == name; });
}

pugi::xml_document *OfficePackage::xml(const QByteArray &name, Failure *failure)
{
    if (const auto found = m_xml.find(name); found != m_xml.end())
        return &found->second.xml;
    const PackagePart *part = FindPackagePart(m_parts, name);
    if (!part)
        return nullptr;
    // The entry is made before parsing so that the tree lives in the map. A parse failure erases
    // it again, so the next call parses afresh instead of answering a half-loaded tree.
    XmlPart &entry = m_xml[name];
    if (const Failure parsed = ParsePartXml(part->bytes, entry.xml, m_task, m_path)) {
        if (failure)
            *failure = refused(QString::fromUtf8(name) + u": "_s + parsed.detail);
        m_xml.erase(name);
        return nullptr;
    }
    return &entry.xml;
}

pugi::xml_document &OfficePackage::changed(const QByteArray &name)
{
    // A part that exists but fails to parse is not appended again. Its entry becomes the empty
    // document that m_xml[name] makes, so saving replaces the old bytes.
    if (!xml(name) && !contains(name))
        m_parts.append({name, {}});
    XmlPart &entry = m_xml[name];
    entry.changed = true;
    return entry.xml;
}

void OfficePackage::remove(const QByteArray &name)
{
    m_xml.erase(name);
    m_parts.removeIf([&](const PackagePart &part) { return part.name == name; });
}

pugi::xml_node OfficePackage::types()
{
    const pugi::xml_document *parsed = xml(ContentTypesPart);
    return parsed ? parsed->child("Types") : pugi::xml_node();
}

pugi::xml_node OfficePackage::relationships(const QByteArray &part)
{
    const pugi::xml_document *parsed = xml(RelationshipsName(part));
    return parsed ? parsed->child("Relationships") : pugi::xml_node();
}

pugi::xml_node OfficePackage::changedRelationships(const QByteArray &part)
{
    const QByteArray name = RelationshipsName(part);
    // Damaged relationships answer null rather than going through changed(), which would replace
    // them with an empty tree and drop every relationship of the part.
    if (contains(name) && !xml(name))
        return {};
    return RelationshipsRoot(changed(name));
}

QByteArray OfficePackage::relatedPart(const char *type)
{
    const pugi::xml_node relationship =
        relationships({}).find_child_by_attribute("Relationship", "Type", type);
    return relationship ? TargetPart({}, relationship.attribute("Target").value()) : QByteArray();
}

QSet<QByteArray> OfficePackage::reachableParts()
{
    QSet<QByteArray> found;
    // The walk starts from the package itself (the empty name) and uses an explicit stack. The
    // found set stops cycles, and external targets or names with no part are not followed.
    QList<QByteArray> pending{QByteArray()};
    while (!pending.isEmpty()) {
        const QByteArray source = pending.takeLast();
        for (pugi::xml_node relationship : relationships(source).children("Relationship")) {
            const QByteArray target = TargetPart(source, relationship.attribute("Target").value());
            if (!IsExternal(relationship) && !found.contains(target) && contains(target)) {
                found.insert(target);
                pending.append(target);
            }
        }
    }
    return found;
}

QByteArray OfficePackage::addImage(const QByteArray &source, const EncodedImage &image)
{
    const pugi::xml_node types = this->types();
    const QByteArray relationshipsName = RelationshipsName(source);
    if (!types || image.bytes.isEmpty() || (contains(relationshipsName) && !xml(relationshipsName)))
        return {};
    // The folder is the first path segment of source. For "word/document.xml", left(5) gives
    // "word/", so the first png candidate is "word/media/image1.png"; the number rises while that
    // name is taken.
    const QByteArray folder = source.left(source.indexOf('/') + 1) + "media/image";
    QByteArray media;
    for (int number = 1; media.isEmpty() || contains(media); ++number)
        media = folder + QByteArray::number(number) + '.' + image.extension;
    // Compressed images gain nothing from deflate.
    m_parts.append({media, image.bytes, true});
    AddDefaultContentType(types, image.extension, image.contentType);
    changed(ContentTypesPart);
    return AddRelationship(changedRelationships(source), ImageRelationship, RelativeTarget(source, media));
}

} // namespace velmora
