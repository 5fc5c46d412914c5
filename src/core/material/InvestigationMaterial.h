#pragma once

#include <QString>
#include <QStringList>

namespace velmora {

// The three extracts the documents and the deck take from a person's investigation material.
struct InvestigationMaterial
{
    QString summary;        // numbered first sentences of the plain paragraphs, then the shortcomings line
    QString recommendation; // the democratic-recommendation paragraph, normalized; empty when none
    QString examiners;      // the block from the paragraph naming the examiners to the end
    QString opinions;       // the opinions paragraph's text after its heading; empty when there is none
};

// 1 to 9 as Chinese numerals; the empty text for any other number.
QString ChineseNumeral(int n);

// The text with full-width ASCII made half-width, the full-width punctuation row ("、", "。", the
// full-width space) and half-width blanks dropped, all counted on the GBK bytes.
QString HalfWidthText(QStringView text);

// The extracts of a material given as its paragraph texts (each ending with its paragraph mark).
InvestigationMaterial ParseInvestigationMaterial(const QStringList &paragraphs);

// The file name of a person's investigation material.
QString MaterialFileName(const QString &name);
// The person whose investigation material the file at `path` is, from its name.
QString MaterialPersonOf(const QString &path);

} // namespace velmora
