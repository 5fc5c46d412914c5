#include "app/ChineseDesktop.h"

#include "print/FormFonts.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>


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

    // The first of the faces the system has, alone (see InstalledFace).
    QFont font = QApplication::font();
    if (const QString installed = InstalledFace(UiFontFamilies); !installed.isEmpty())
        font.setFamily(installed);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
}
