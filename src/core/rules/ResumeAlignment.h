#pragma once

#include <QString>
#include <QStringView>

// Realigns a resume for a fixed-pitch font in which a Chinese character is two columns wide: each
// entry's period fills a 15-column date column, entry texts start in column 18, continuation lines
// and remarks in parentheses line up under them. Every output line ends in CR LF.
QString AlignResume(QStringView resume);

// Turns look-alike letters into digits inside date-like runs ("l99O.O7" becomes "1990.07") and
// leaves words such as "Office" or "Excel2010" alone.
QString FixDateLookAlikes(QString text);
