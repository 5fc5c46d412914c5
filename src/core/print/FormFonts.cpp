#include "print/FormFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The first of `faces` the font database holds, else the first one. Naming an installed face alone
// matters for speed: a family the database lacks makes every new size of the font look up its
// fallback faces through fontconfig again.
QString InstalledFace(const QStringList &faces)
{
    const QStringList installed = QFontDatabase::families();
    const auto found = std::ranges::find_if(faces, [&](const QString &face) { return installed.contains(face); });
    return found != faces.end() ? *found : faces.first();
}

} // namespace

QString SongFamily()
{
    // AR PL UMing comes first among the stand-ins: its text layer in PDFs stays searchable, unlike
    // some CJK faces.
    static const QString family =
        InstalledFace({u"宋体"_s, u"AR PL UMing CN"_s, u"AR PL UMing TW"_s, u"AR PL SungtiL GB"_s});
    return family;
}

QFont FormFont(FormFace face, double pixelSize, bool bold)
{
    static const QString newSong = InstalledFace({u"新宋体"_s, u"NSimSun"_s, SongFamily()});
    static const QString serif = InstalledFace({u"Times New Roman"_s, u"Liberation Serif"_s, u"Tinos"_s});
    QFont font(face == FormFace::Song ? SongFamily() : face == FormFace::NewSong ? newSong : serif);
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    font.setBold(bold);
    return font;
}
