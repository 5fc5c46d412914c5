#pragma once

#include "app/ChosenForms.h"
#include "print/PrintedForm.h"

#include <QStringList>
#include <optional>

class QWidget;

namespace velmora {

class Clock;
class FormDocument;
class Prompter;

// The editor's print options; each is stored under the settings key "prn" and its number.
enum class PrintOption { AgesAtCutoff = 1, ProposedPosts, WorkNeeds, AlignResume };

inline QString PrintOptionKey(PrintOption option)
{
    return QStringLiteral("prn") + QString::number(int(option));
}

// What the print, Word and deck commands need of the editor: the form, its folders, the prompter
// and the options. The main window provides it; the commands never see the window.
class EditorContext
{
public:
    virtual ~EditorContext() = default;

    // The parent of the commands' dialogs and messages.
    virtual QWidget *dialogParent() = 0;
    virtual FormDocument &form() = 0;
    virtual QString storageFolder() const = 0;
    virtual QString programFolder() const = 0;
    virtual Prompter &prompter() = 0;
    virtual const Clock &clock() const = 0;
    // The age-cutoff date ("yyyy-mm-dd") and the print options.
    virtual QString ageCutoffDate() const = 0;
    virtual bool isSet(PrintOption option) const = 0;

    // Commits the edit and checks the form before it is output (aligning the resume first when
    // asked and AlignResume is set); false when a check failed and said so.
    virtual bool checkBeforeOutput(bool alignFirst) = 0;
    // Lets the user choose forms of the storage folder, after the unsaved-changes question.
    virtual std::optional<ChosenForms> chooseForms(const QString &caption, bool showHint) = 0;
    // A batch command left another form loaded: the caption and status bar show it, unchanged.
    virtual void showLoadedForm() = 0;
    // Names the forms a batch command could not read.
    virtual void reportLeftOut(const QStringList &names) = 0;
    // A passing note in the status bar.
    virtual void showStatus(const QString &text) = 0;

    // The options of the printed form.
    PrintOptions printOptions() const
    {
        return {ageCutoffDate(), isSet(PrintOption::AgesAtCutoff), isSet(PrintOption::ProposedPosts)};
    }
};

} // namespace velmora
