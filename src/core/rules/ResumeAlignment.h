#pragma once

#include <QString>
#include <QStringView>

namespace velmora {

// Realigns a resume for a fixed-pitch font in which a Chinese character is two columns wide: each
// entry's period fills a 15-column date column, entry texts start in column 18, continuation lines
// and remarks in parentheses line up under them. Every output line ends in CR LF.
QString AlignResume(QStringView resume);

} // namespace velmora
