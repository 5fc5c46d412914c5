#pragma once

#include "app/EditorContext.h"
#include "app/FileStamp.h"
#include "deck/DeckCommands.h"
#include "formfile/FormDocument.h"
#include "print/PrintCommands.h"
#include "rules/NameFilter.h"
#include "word/WordCommands.h"

#include <QMainWindow>
#include <QMap>
#include <QStringList>
#include <functional>
#include <optional>

class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;

namespace velmora {

class Clock;
class FormChooserDialog;
class FormListDialog;
class Prompter;
class SettingsStore;
class SheetView;
class AgeCutoffDialog;

// What the main window is given from outside: where settings live, who answers questions, the clock,
// the program's folder and the command line (without the program name).
struct EditorEnvironment
{
    SettingsStore &settings;
    Prompter &prompter;
    const Clock &clock;
    QString programFolder;
    QStringList arguments;
};

// The editor's one window: the form sheet with its menus, toolbar, options and status bar. The
// print, Word and deck commands reach it only as their EditorContext.
class MainWindow : public QMainWindow, private EditorContext
{
    Q_OBJECT

public:
    explicit MainWindow(const EditorEnvironment &environment, QWidget *parent = nullptr);
    ~MainWindow() override;

    FormDocument &form() override { return m_form; }
    SheetView &sheetView() { return *m_sheetView; }
    QMenu *fileMenu() const { return m_fileMenu; }
    // The form files the file menu lists; its items are made from them when it opens.
    const QStringList &formFiles() const;
    QString ageCutoffDate() const override { return m_ageCutoffDate; }
    // Whether a save would write something else than what was loaded or last saved.
    bool isModified() const;
    QString statusFileText() const;

    // Start of the session, run once before the window is first shown.
    void startSession();
    // The commands of the menus and the toolbar.
    void openForm();
    bool saveForm();
    bool saveFormAs();
    void newForm();
    void choosePhoto();
    void chooseStorageFolder();
    void rebuildFileMenu();
    void chooseAgeCutoffDate();
    void alignResume();
    void fillReasonSentence();
    void fillAssessmentSentence();
    void exportWorkbook();
    void showAbout();
    void previewForm() { m_printCommands.previewForm(); }
    void printCurrentForm() { m_printCommands.printCurrentForm(); }
    void batchPrint() { m_printCommands.batchPrint(); }
    void writeApprovalDocument() { m_wordCommands.writeApprovalDocument(); }
    void writeSubmissionReport() { m_wordCommands.writeSubmissionReport(); }
    void writeQualificationReview() { m_wordCommands.writeQualificationReview(); }
    QString documentPath() const { return m_wordCommands.documentPath(); }
    void writeCheckReport() { m_deckCommands.writeCheckReport(); }
    void buildCommitteeDeck() { m_deckCommands.buildCommitteeDeck(); }
    // Opens a form of a folder too large for the file menu, chosen by name or pinyin.
    void chooseFolderForm();
    // Opens a form of the storage folder after the unsaved-changes question; false when it did not open.
    bool openFolderForm(const QString &path);
    FormListDialog &formListDialog();
    FormChooserDialog &formChooser();
    AgeCutoffDialog &ageCutoffDialog();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void placeOnScreen();
    void buildMenus();
    void buildToolBar();
    QWidget *buildSidePanel();
    void buildStatusBar();
    QAction *addCommand(QWidget *menu, const QString &name, const QString &caption,
                        const std::function<void()> &command);

    // What the commands are given (EditorContext).
    QWidget *dialogParent() override { return this; }
    QString storageFolder() const override;
    QString programFolder() const override { return m_programFolder; }
    Prompter &prompter() override { return m_prompter; }
    const Clock &clock() const override { return m_clock; }
    bool isSet(PrintOption option) const override;
    bool checkBeforeOutput(bool alignFirst) override;
    std::optional<ChosenForms> chooseForms(const QString &caption, bool showHint) override;
    void showLoadedForm() override;
    void reportLeftOut(const QStringList &names) override;
    void showStatus(const QString &text) override;

    bool loadForm(const QString &path);
    // A warning about a form: at once, or once the window is shown while it starts.
    void tell(const QString &warning);
    bool saveFormFile();
    // Checks and saves the form as the Save command does, but asks nothing after it: commands that
    // save on the way (the unsaved-changes question) go on at once.
    bool storeForm();
    // The Save command's closing question.
    void offerToQuit();
    void markUnchanged();
    bool writeTo(const QString &path);
    bool confirmOverwrite(const QString &path);
    // What to do about a form file that changed on disk since it was loaded or saved: nothing when it
    // did not, else the user's answer.
    enum class DiskChange { None, Overwrite, Reload, SaveAs, Cancel };
    DiskChange askAboutDiskChange(const QString &path);
    bool maybeSave();
    void loadFromFileMenu(QAction *item);
    void fillFileMenu(const QString &folder);
    void makeFileMenuItems();
    void updateFileMenuCommands();
    void showAgeCutoffDate();
    void setStatusFile(const QString &path);
    void refreshCaption();

    SettingsStore &m_settings;
    Prompter &m_prompter;
    const Clock &m_clock;
    QString m_programFolder;
    QStringList m_arguments;
    FormDocument m_form;
    SheetView *m_sheetView;
    QWidget *m_margin = nullptr;            // the white band left of the sheet
    QWidget *m_sidePanel = nullptr;         // the usage tab
    AgeCutoffDialog *m_ageDialog = nullptr; // made on first use
    FormListDialog *m_formListDialog = nullptr;
    FormChooserDialog *m_formChooser = nullptr;
    PinyinKeys m_pinyinKeys; // kept for the run: the names' keys are worked out once
    QMenu *m_fileMenu = nullptr;
    // The folder the file menu lists, and its forms, listed when something first needs them: the
    // start does not wait for the listing and collation of a large folder.
    QString m_listedFolder;
    mutable std::optional<QStringList> m_formFiles;
    QString m_checkedFormFile;    // the form last loaded from the file menu
    bool m_fileMenuStale = false; // the menu's items are made again when it opens
    QAction *m_ageCutoffItem = nullptr;
    QAction *m_deckItem = nullptr; // "基本情况概括（For PPT）"
    QAction *m_batchPrintButton = nullptr;
    QMap<PrintOption, QCheckBox *> m_options;
    QLabel *m_ageCutoffLabel = nullptr;
    QLabel *m_statusFile = nullptr;
    QString m_ageCutoffDate;
    bool m_shown = false;
    std::optional<QStringList> m_startMessages; // the warnings of the start's load, while it runs
    QString m_unchangedRecord;                  // the record as loaded or last saved
    bool m_photoChanged = false;
    QString m_stampedFile; // the form file as loaded or last saved, and how it was on disk then
    FileStamp m_diskStamp;
    bool m_quitting = false;
    PrintCommands m_printCommands{*this};
    WordCommands m_wordCommands{*this};
    DeckCommands m_deckCommands{*this};
};

} // namespace velmora
