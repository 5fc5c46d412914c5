#include "app/ChineseDesktop.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// The UI face, best first: the one the dependency script installs, then what a desktop may have.
const QStringList UiFontFamilies = {u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s,
                                    u"Droid Sans Fallback"_s};

} // namespace

void MakeApplicationChinese(QApplication &app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(&app);
    if (translator->load(chinese, u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // Trusted, not looked up: the package installs the first face, and Qt falls back to the next
    // ones only when it is missing. Asking the font database first would fill it before the window
    // needs it.
    QFont font = QApplication::font();
    font.setFamilies(UiFontFamilies);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}

} // namespace velmora
