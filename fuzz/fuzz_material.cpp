// The investigation material's rules, and the reading by content of an HTML or text material.
#include "FuzzSupport.h"

#include "deck/RecommendationValues.h"
#include "material/InvestigationMaterial.h"
#include "material/MaterialFile.h"

using namespace velmora;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    StartQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    QStringList paragraphs = QString::fromUtf8(bytes).split(u'\r');
    for (QString &paragraph : paragraphs)
        paragraph += u'\r';
    const InvestigationMaterial material = ParseInvestigationMaterial(paragraphs);
    (void)RecommendationValues(material.recommendation, QStringLiteral("某某"), QStringLiteral("任某职"));
    // Word files go to their own harnesses; here the text and HTML readers.
    if (!bytes.startsWith("PK") && !bytes.startsWith("\xD0\xCF"))
        (void)ReadMaterialParagraphs(QStringLiteral("fuzz.doc"), bytes);
    return 0;
}
