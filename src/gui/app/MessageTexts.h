#pragma once

#include <QString>

// Captions and padding shared by the editor's messages.
inline const QString CheckCaption = QStringLiteral("提示");
inline const QString WarningCaption = QStringLiteral("警告");

// A run of half-width blanks; many messages end in one that widens their box.
inline QString Blanks(int n)
{
    return QString(n, u' ');
}
