/*
 * Reads Office packages into lists of PackagePart, each entry's bytes with its compression and
 * time, and writes such lists back through a zip built in memory. Reading bounds the entry count
 * and sizes before taking any bytes, refuses duplicate names and has libzip check each entry's
 * checksum. ReadPackagePart fetches a single entry under a caller's limit. Writing keeps stored
 * parts stored and set times set, and hands the finished bytes to WriteWholeFile. ParsePartXml and
 * PartXmlBytes convert between part bytes and pugixml trees, keeping whitespace-only text.
 */
#include "ooxml/ZipPackage.h"

#include "app/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <zip.h>

#include <algorithm>
#include <memory>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Bounds that keep a hostile package (a zip bomb, a flood of entries) from exhausting memory.
constexpr zip_uint64_t MaxPartSize = 64 * 1024 * 1024;
// Sizes are the uncompressed ones libzip reports, so a small archive that expands hugely is
// refused before anything is read.
constexpr zip_uint64_t MaxPackageSize = 256 * 1024 * 1024;
constexpr zip_int64_t MaxParts = 10000;

// Whitespace-only text must survive: a w:t of a single space is content, not layout.
constexpr unsigned ParseFlags = pugi::parse_full | pugi::parse_ws_pcdata;

struct ZipDiscard
{
    void operator()(zip_t *zip) const { zip_discard(zip); }
};
struct ZipFileClose
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

// Reads one entry completely; the read past its end lets libzip compare the checksum.
bool ReadEntry(zip_t *zip, zip_uint64_t index, QByteArray &bytes)
{
    // bytes arrives sized to the entry. The first read must fill it exactly, and the second must
    // find nothing, so an entry longer than its stat said fails too.
    const std::unique_ptr<zip_file_t, ZipFileClose> file(zip_fopen_index(zip, index, 0));
    char beyond = 0;
    return file && zip_fread(file.get(), bytes.data(), bytes.size()) == bytes.size() &&
           zip_fread(file.get(), &beyond, 1) == 0;
}

// Copies the finished in-memory archive out of its buffer source.
QByteArray SourceBytes(zip_source_t *source)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(source) != 0)
        return {};
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    // stat.size comes from the source after zip_close has finished writing into it; a short read
    // answers an empty array, which callers treat as failure.
    const bool complete = zip_source_read(source, bytes.data(), stat.size) == zip_int64_t(stat.size);
    zip_source_close(source);
    return complete ? bytes : QByteArray();
}

struct ByteWriter : pugi::xml_writer
{
    QByteArray bytes;
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

// The zip held in memory, opened for reading; null with the reason when it is no zip.
std::unique_ptr<zip_t, ZipDiscard> OpenZip(const QByteArray &bytes, QString &reason)
{
    zip_error_t openError;
    zip_error_init(&openError);
    // The buffer source does not free the bytes (last argument 0), so bytes must outlive the zip;
    // each caller keeps them in scope while the zip lives.
    zip_source_t *source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &openError);
    // No ZIP_CHECKCONS: some writers leave harmless header differences that Word accepts; the
    // checksums of the entries are verified while reading anyway.
    zip_t *opened = source ? zip_open_from_source(source, ZIP_RDONLY, &openError) : nullptr;
    if (!opened) {
        reason = QString::fromUtf8(zip_error_strerror(&openError));
        // When the zip cannot be opened the source is still the caller's and is freed here; on
        // success the zip owns it.
        if (source)
            zip_source_free(source);
    }
    zip_error_fini(&openError);
    return std::unique_ptr<zip_t, ZipDiscard>(opened);
}

} // namespace

// The whole package goes into memory so that save can write it back without the original file, and
// a package can come from the program's resources.
Failure ReadPackage(const QString &path, QList<PackagePart> &parts, Failure::Task task)
{
    const auto fail = [&](Failure::Cause cause, const QString &detail = {}) {
        return Failure{task, cause, path, detail};
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Failure::Missing);
    // A pipe or a device under a document's name would block or never end.
    if (!info.isFile())
        return fail(Failure::NotAFile);
    if (info.size() > qint64(MaxPackageSize))
        return fail(Failure::TooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.error() == QFileDevice::PermissionsError ? Failure::NoPermission
                                                                  : Failure::Unreadable,
                    file.errorString());
    // Reading one byte beyond the limit catches a file that grew after the size check.
    const QByteArray bytes = file.read(qint64(MaxPackageSize) + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(Failure::Unreadable, file.errorString());
    if (bytes.size() > qsizetype(MaxPackageSize))
        return fail(Failure::TooLarge);
    return ReadPackageBytes(bytes, parts, task, path);
}

Failure ReadPackageBytes(const QByteArray &bytes, QList<PackagePart> &parts, Failure::Task task,
                         const QString &path)
{
    const auto fail = [&](Failure::Cause cause, const QString &detail) {
        return Failure{task, cause, path, detail};
    };
    QString reason;
    const std::unique_ptr<zip_t, ZipDiscard> zip = OpenZip(bytes, reason);
    if (!zip)
        return fail(Failure::Unreadable, reason);
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || count > MaxParts)
        return fail(Failure::TooLarge, u"too many entries"_s);
    zip_uint64_t total = 0;
    QSet<QByteArray> names;
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The name, size and compression method are all needed to rebuild the part, so an entry
        // missing any of them is refused.
        const zip_uint64_t needed = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
        if (zip_stat_index(zip.get(), index, 0, &stat) != 0 || (stat.valid & needed) != needed)
            return fail(Failure::Unreadable, QString::fromUtf8(zip_strerror(zip.get())));
        // Folder entries count toward the total too, since the sum is taken before they are
        // skipped.
        total += stat.size;
        if (stat.size > MaxPartSize || total > MaxPackageSize)
            return fail(Failure::TooLarge, u"an entry is too large"_s);
        // A folder entry is no part; it is not written back.
        if (QByteArrayView(stat.name).endsWith('/'))
            continue;
        // stored marks an uncompressed entry so that writing keeps it uncompressed. An mtime of 0
        // means none, and writing then sets no time.
        PackagePart part{QByteArray(stat.name),
                         {},
                         stat.comp_method == ZIP_CM_STORE,
                         (stat.valid & ZIP_STAT_MTIME) ? stat.mtime : 0};
        // Two entries of one name cannot both be written back.
        if (names.contains(part.name))
            return fail(Failure::Unreadable, u"duplicate entry %1"_s.arg(QString::fromUtf8(part.name)));
        names.insert(part.name);
        // Resizing to the stat size gives ReadEntry the exact length it must fill.
        part.bytes.resize(qsizetype(stat.size));
        if (!ReadEntry(zip.get(), zip_uint64_t(index), part.bytes))
            return fail(Failure::Unreadable, u"entry %1 is damaged"_s.arg(QString::fromUtf8(part.name)));
        parts.append(std::move(part));
    }
    return {};
}

Failure ReadPackagePart(const QByteArray &bytes, const char *name, qint64 maxSize,
                        std::optional<QByteArray> &part, Failure::Task task, const QString &path)
{
    const auto fail = [&](Failure::Cause cause, const QString &detail) {
        return Failure{task, cause, path, detail};
    };
    part.reset();
    QString reason;
    const std::unique_ptr<zip_t, ZipDiscard> zip = OpenZip(bytes, reason);
    if (!zip)
        return fail(Failure::Unreadable, reason);
    const zip_int64_t index = zip_name_locate(zip.get(), name, 0);
    // A missing entry is no failure: the caller tells absence by the empty optional.
    if (index < 0)
        return {};
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip.get(), zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return fail(Failure::Unreadable, QString::fromUtf8(zip_strerror(zip.get())));
    if (stat.size > zip_uint64_t(maxSize))
        return fail(Failure::TooLarge, u"entry %1 is too large"_s.arg(QString::fromUtf8(name)));
    QByteArray read(qsizetype(stat.size), Qt::Uninitialized);
    if (!ReadEntry(zip.get(), zip_uint64_t(index), read))
        return fail(Failure::Unreadable, u"entry %1 is damaged"_s.arg(QString::fromUtf8(name)));
    part = std::move(read);
    return {};
}

QByteArray PackageBytes(const QList<PackagePart> &parts, QString &error)
{
    zip_error_t zipError;
    zip_error_init(&zipError);
    // A zero-length buffer source opened with ZIP_TRUNCATE gives an empty archive written wholly
    // in memory.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!zip) {
        error = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        if (buffer)
            zip_source_free(buffer);
        return {};
    }
    zip_error_fini(&zipError);
    // The extra reference keeps the buffer alive after zip_close frees its source. SourceBytes
    // then reads the finished archive from it, and zip_source_free below drops that reference.
    zip_source_keep(buffer);
    for (const PackagePart &part : parts) {
        // zip_source_buffer does not copy (last argument 0), so the part bytes must stay unchanged
        // until zip_close, which reads and compresses them.
        zip_source_t *data =
            zip_source_buffer(zip, part.bytes.constData(), zip_uint64_t(part.bytes.size()), 0);
        const zip_int64_t index =
            data ? zip_file_add(zip, part.name.constData(), data, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            if (data)
                zip_source_free(data);
            // A failed add stops the loop, and the entry count below then falls short of
            // parts.size(). That sends the archive to zip_discard with libzip's error.
            break;
        }
        zip_set_file_compression(zip, zip_uint64_t(index), part.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
        if (part.mtime)
            zip_file_set_mtime(zip, zip_uint64_t(index), part.mtime, 0);
    }
    QByteArray bytes;
    if (zip_get_num_entries(zip, 0) == parts.size() && zip_close(zip) == 0) {
        bytes = SourceBytes(buffer);
    } else {
        error = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
    }
    zip_source_free(buffer);
    // An empty answer comes with a reason, which WritePackage passes to WriteFailure.
    if (bytes.isEmpty() && error.isEmpty())
        error = u"the package cannot be written"_s;
    return bytes;
}

Failure WritePackage(const QString &path, const QList<PackagePart> &parts, Failure::Task task)
{
    // Built in memory, so that the file is only replaced once it is whole.
    QString reason;
    const QByteArray bytes = PackageBytes(parts, reason);
    if (bytes.isEmpty())
        return WriteFailure(task, path, reason);
    return WriteWholeFile(path, bytes, task);
}

PackagePart *FindPackagePart(QList<PackagePart> &parts, QByteArrayView name)
{
    const auto found =
        std::find_if(parts.begin(), parts.end(), [&](const PackagePart &part) { return part.name == name; });
    // The pointer points into parts and goes stale once the list changes, as by an append.
    return found == parts.end() ? nullptr : &*found;
}

QByteArray PartXmlBytes(const pugi::xml_document &xml)
{
    ByteWriter writer;
    // format_raw adds no indentation or line breaks, so text nodes are written as they were
    // parsed.
    xml.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return writer.bytes;
}

Failure ParsePartXml(const QByteArray &bytes, pugi::xml_document &xml, Failure::Task task,
                     const QString &path)
{
    const pugi::xml_parse_result parsed =
        xml.load_buffer(bytes.constData(), size_t(bytes.size()), ParseFlags);
    if (!parsed)
        return {task, Failure::Unreadable, path, QString::fromUtf8(parsed.description())};
    const pugi::xml_node declaration = xml.first_child();
    // PartXmlBytes saves the tree as UTF-8, so a declared encoding from the source, such as
    // UTF-16, is rewritten to match what will be written.
    if (declaration.type() == pugi::node_declaration && declaration.attribute("encoding"))
        declaration.attribute("encoding").set_value("UTF-8");
    return {};
}

} // namespace velmora
