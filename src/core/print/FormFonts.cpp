#include "print/FormFonts.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

void InstallSubstitutes()
{
    // AR PL UMing comes first: its text layer in PDFs stays searchable, unlike some CJK faces.
    const QStringList song = {u"AR PL UMing CN"_s, u"AR PL UMing TW"_s, u"AR PL SungtiL GB"_s};
    for (const QString &family : {u"宋体"_s, u"SimSun"_s, u"新宋体"_s, u"NSimSun"_s})
        QFont::insertSubstitutions(family, song);
    QFont::insertSubstitutions(u"Times New Roman"_s, {u"Liberation Serif"_s, u"Tinos"_s});
}

} // namespace

QFont FormFont(FormFace face, double pixelSize, bool bold)
{
    static const bool installed = (InstallSubstitutes(), true);
    Q_UNUSED(installed);
    const QString family = face == FormFace::Song      ? u"宋体"_s
                           : face == FormFace::NewSong ? u"新宋体"_s
                                                       : u"Times New Roman"_s;
    QFont font(family);
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    font.setBold(bold);
    return font;
}
