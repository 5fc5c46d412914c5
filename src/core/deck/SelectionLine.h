#pragma once

#include <QString>

namespace velmora {

// A line of the selection list: a form's base name, optionally followed by K or k for a person whose
// investigation material is to be used.
struct SelectionLine
{
    QString name;             // the form's base name; empty when the line names no form
    bool hasMaterial = false; // the line ends with K or k after the name
};

// Reads a selection line. A K or k marks the material only as the line's last character (blanks at
// its end aside) after a name, so a name with a K inside ("Kate") is chosen as it is. A name with a
// path separator or ".." names no form, so no line reaches outside the folder.
SelectionLine ParseSelectionLine(const QString &line);

// The form file a line names in `folder`; empty when it names none, or a link that leads outside the
// folder.
QString SelectedFormPath(const QString &folder, const SelectionLine &line);

} // namespace velmora
