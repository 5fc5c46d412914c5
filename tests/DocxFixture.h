/*
 * Test helpers for Word packages. WriteZip builds a zip from ordered name and byte pairs, and
 * ReadZip and ZipEntry read one back. The rest supply a small complete .docx (FormPackage around
 * FormDocumentXml) and the paragraph texts expected from it. WriteMaterialDocx writes a
 * one-paragraph-per-text material document through the same WriteZip.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <zip.h>

#include <utility>

namespace velmora {

using namespace Qt::StringLiterals;

// Entry names and their bytes, in the order they go into the zip.
using ZipEntries = QList<std::pair<QByteArray, QByteArray>>;

// Writes a new zip at `path` with the entries deflated; false when libzip refuses.
inline bool WriteZip(const QString &path, const ZipEntries &entries)
{
    int code = 0;
    // ZIP_TRUNCATE empties an existing file at the path, so a test always starts from an archive
    // holding only these entries.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const auto &[name, bytes] : entries) {
        // With freep 0, libzip neither frees nor copies the buffer. It reads the bytes when
        // zip_close writes the archive, so `entries` must outlive the close, which the caller's
        // reference guarantees.
        zip_source_t *source = zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // When zip_file_add fails, the archive has not taken ownership of the source, so it is
        // freed here.
        if (!source || zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            // Discarding writes nothing, so a failed call leaves no partial archive behind.
            zip_discard(zip);
            return false;
        }
    }
    // Entries are compressed and written only now, so a write failure surfaces as a nonzero close.
    return zip_close(zip) == 0;
}

// All entries of a zip in their order; empty when it cannot be read.
inline ZipEntries ReadZip(const QString &path)
{
    ZipEntries entries;
    int code = 0;
    // ZIP_CHECKCONS makes libzip reject archives whose directory is inconsistent, and such an
    // archive yields an empty list.
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip)
        return entries;
    for (zip_int64_t index = 0; index < zip_get_num_entries(zip, 0); ++index) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        // When stat fails, no file is opened, and the zeroed stat makes the entry's size 0.
        zip_file_t *file =
            zip_stat_index(zip, index, 0, &stat) == 0 ? zip_fopen_index(zip, index, 0) : nullptr;
        QByteArray bytes(qsizetype(stat.size), '\0');
        // A short or failed read replaces the bytes with a visible marker instead of silently
        // shortening the entry.
        if (!file || zip_fread(file, bytes.data(), stat.size) != zip_int64_t(stat.size))
            bytes = "<unreadable>";
        if (file)
            zip_fclose(file);
        entries.append({QByteArray(stat.name), bytes});
    }
    // The archive was opened read-only, so discarding only releases it.
    zip_discard(zip);
    return entries;
}

// One entry of a zip; empty when it is missing.
inline QByteArray ZipEntry(const QString &path, const QByteArray &name)
{
    // Each call rereads the whole archive. With duplicate names, the first entry in archive order
    // wins.
    for (const auto &[entry, bytes] : ReadZip(path))
        if (entry == name)
            return bytes;
    return {};
}

inline QByteArray FormContentTypes()
{
    // Declares defaults for .rels and .xml parts and overrides the types of only the document and
    // styles parts.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>)";
}

// A title, a table with empty bookmarks in cells and the placeholder "A10", "A1" split over two runs
// (the second italic), and a bookmark over two paragraphs followed by "tail".
inline QByteArray FormDocumentXml()
{
    // The section is A4 in twentieths of a point (11906 by 16838), with 1440, or one inch, on each
    // margin.
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">
  <w:body>
    <w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:b/><w:sz w:val="36"/></w:rPr><w:t>干部任免审批表</w:t></w:r></w:p>
    <w:tbl>
      <w:tblPr><w:tblW w:w="8000" w:type="dxa"/><w:tblBorders><w:top w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:left w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:bottom w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:right w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:insideH w:val="single" w:sz="4" w:space="0" w:color="000000"/><w:insideV w:val="single" w:sz="4" w:space="0" w:color="000000"/></w:tblBorders></w:tblPr>
      <w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="6000"/></w:tblGrid>
      <w:tr>
        <w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>姓名</w:t></w:r></w:p></w:tc>
        <w:tc><w:tcPr><w:tcW w:w="6000" w:type="dxa"/></w:tcPr><w:p><w:pPr><w:spacing w:after="0"/></w:pPr><w:bookmarkStart w:id="0" w:name="name"/><w:bookmarkEnd w:id="0"/></w:p></w:tc>
      </w:tr>
      <w:tr>
        <w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>A10</w:t></w:r></w:p></w:tc>
        <w:tc><w:tcPr><w:tcW w:w="6000" w:type="dxa"/></w:tcPr><w:p><w:bookmarkStart w:id="1" w:name="photo"/><w:bookmarkEnd w:id="1"/></w:p></w:tc>
      </w:tr>
    </w:tbl>
    <w:p><w:r><w:t xml:space="preserve">Relation: </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>A</w:t></w:r><w:r><w:t>1</w:t></w:r><w:r><w:t xml:space="preserve"> and BA1</w:t></w:r></w:p>
    <w:p><w:bookmarkStart w:id="2" w:name="resume"/><w:r><w:t>old one</w:t></w:r></w:p>
    <w:p><w:r><w:t>old two</w:t></w:r><w:bookmarkEnd w:id="2"/><w:r><w:t>tail</w:t></w:r></w:p>
    <w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720" w:gutter="0"/></w:sectPr>
  </w:body>
</w:document>)";
}

// The paragraphs of FormDocumentXml as DocxDocument::paragraphs reports them.
inline QStringList FormParagraphs()
{
    // Every paragraph ends in "\r", including each table cell's paragraph, so the two empty
    // bookmark cells give "\r". Runs join without separators: "A" and "1" give "A1", and "old two"
    // and "tail" give "old twotail". Title, four cells and three body paragraphs make eight
    // entries.
    return {u"干部任免审批表\r"_s,       u"姓名\r"_s,    u"\r"_s,           u"A10\r"_s, u"\r"_s,
            u"Relation: A1 and BA1\r"_s, u"old one\r"_s, u"old twotail\r"_s};
}

// A minimal but complete Word package around FormDocumentXml.
inline ZipEntries FormPackage()
{
    // The package relationship points to word/document.xml, and the document's own relationship
    // points to styles.xml. The styles set default fonts and size 24 in half-points, which is 12
    // point.
    return {
        {"[Content_Types].xml", FormContentTypes()},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
        {"word/document.xml", FormDocumentXml()},
        {"word/_rels/document.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
        {"word/styles.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:styles xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="DejaVu Sans" w:hAnsi="DejaVu Sans" w:eastAsia="AR PL UMing CN"/><w:sz w:val="24"/></w:rPr></w:rPrDefault></w:docDefaults></w:styles>)"},
    };
}

// A material as a .docx: one paragraph per text.
inline bool WriteMaterialDocx(const QString &path, const QStringList &texts)
{
    QByteArray body;
    // toHtmlEscaped turns &, <, > and " into entities, so any text stays valid XML. xml:space
    // keeps leading and trailing blanks.
    for (const QString &text : texts)
        body +=
            "<w:p><w:r><w:t xml:space=\"preserve\">" + text.toHtmlEscaped().toUtf8() + "</w:t></w:r></w:p>";
    const QByteArray document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    // Only the content types and the document part are written, with no relationship parts.
    return WriteZip(path, {{"[Content_Types].xml", FormContentTypes()}, {"word/document.xml", document}});
}

} // namespace velmora
