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

// Shown on loading a form file whose content would not come back unchanged when saved.
inline const QString LossyFormText =
    QStringLiteral("此任免表文件中有本系统无法读取的内容（其他编码的文字、无效的字符、多余的字段或记录后的内容），"
                   "保存后这些内容将被改变：\n");
