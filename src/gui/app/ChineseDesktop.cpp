#include "app/ChineseDesktop.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The UI face, best first: the one the dependency script installs, then what a desktop may have.
const QStringList UiFontFamilies = {u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Droid Sans Fallback"_s};

} // namespace

void MakeApplicationChinese(QApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    if (translator->load(chinese, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // The first of the faces the system has, alone: with a list of families every size of the UI font
    // would ask fontconfig for its whole fallback order at once, where one family asks only when a
    // character is missing from it.
    QFont font = QApplication::font();
    const auto installed = std::ranges::find_if(UiFontFamilies, &QFontDatabase::hasFamily);
    if (installed != UiFontFamilies.end())
        font.setFamily(*installed);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}
