/*
 * Chooses installed font families for the form's faces and builds fonts from a size in 96-dpi
 * pixels. Each family is found once, in a static set on first call, as the first installed name of
 * a list in order of preference; when none is installed, a fixed fallback name is used instead.
 */
#include "print/FormFonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>

namespace velmora {

using namespace Qt::StringLiterals;

QString InstalledFace(const QStringList &faces)
{
    // An empty list, or one with no installed name, returns an empty string.
    const auto found = std::ranges::find_if(faces, &QFontDatabase::hasFamily);
    return found != faces.end() ? *found : QString();
}

QString SongFamily()
{
    // AR PL UMing comes first among the stand-ins: its text layer in PDFs stays searchable, unlike
    // some CJK faces.
    static const QString family = [] {
        const QString installed =
            InstalledFace({u"宋体"_s, u"AR PL UMing CN"_s, u"AR PL UMing TW"_s, u"AR PL SungtiL GB"_s});
        return installed.isEmpty() ? u"宋体"_s : installed;
    }();
    return family;
}

QFont FormFont(FormFace face, double pixelSize, bool bold)
{
    static const QString newSong = [] {
        const QString installed = InstalledFace({u"新宋体"_s, u"NSimSun"_s});
        return installed.isEmpty() ? SongFamily() : installed;
    }();
    static const QString serif = [] {
        const QString installed = InstalledFace({u"Times New Roman"_s, u"Liberation Serif"_s, u"Tinos"_s});
        return installed.isEmpty() ? u"Times New Roman"_s : installed;
    }();
    QFont font(face == FormFace::Song ? SongFamily() : face == FormFace::NewSong ? newSong : serif);
    // Pixels at 96 dpi to points at 72 per inch: 16 px gives 12 pt.
    font.setPointSizeF(pixelSize * 72.0 / 96.0);
    font.setBold(bold);
    return font;
}

} // namespace velmora
