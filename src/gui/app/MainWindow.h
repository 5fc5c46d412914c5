#pragma once

#include "formfile/FormDocument.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <optional>

class Clock;
class Prompter;
class QAction;
class QActionGroup;
class QCheckBox;
class QLabel;
class QMenu;
class QProgressBar;
class SettingsStore;
class SheetView;
class AgeCutoffDialog;
class FormListDialog;
struct PrintOptions;
enum class WordDocumentKind;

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

// The editor's one window: the form sheet with its menus, toolbar, options and status bar.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const EditorEnvironment &environment, QWidget *parent = nullptr);
    ~MainWindow() override;

    FormDocument &form() { return m_form; }
    SheetView &sheetView() { return *m_sheetView; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QString ageCutoffDate() const { return m_ageCutoffDate; }
    bool isModified() const { return m_modified; }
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
    void previewForm();
    void printCurrentForm();
    void batchPrint();
    void writeApprovalDocument();
    void writeSubmissionReport();
    void writeQualificationReview();
    QString documentPath() const { return m_documentPath; }
    void writeCheckReport();
    void buildCommitteeDeck();
    FormListDialog &formListDialog() { return *m_formListDialog; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    QWidget *buildSidePanel();
    void buildStatusBar();
    QAction *addCommand(QWidget *menu, const QString &name, const QString &caption,
                        const std::function<void()> &command);

    bool loadForm(const QString &path);
    void showLoadError(const FormFileError &error);
    bool checkBeforeOutput(bool alignFirst);
    PrintOptions printOptions() const;
    void makeWordDocument(WordDocumentKind kind);
    std::optional<struct ChosenForms> chooseForms(const QString &caption, bool showHint);
    void reportLeftOut(const QStringList &names);
    bool saveFormFile();
    bool writeTo(const QString &path);
    bool confirmOverwrite(const QString &path);
    bool maybeSave();
    void loadFromFileMenu(QAction *item);
    void fillFileMenu(const QString &folder);
    void updateFileMenuCommands();
    void showAgeCutoffDate();
    void setStatusFile(const QString &path);
    void refreshCaption();
    QString storageFolder() const;
    bool option(int number) const;

    SettingsStore &m_settings;
    Prompter &m_prompter;
    const Clock &m_clock;
    QString m_programFolder;
    QStringList m_arguments;
    FormDocument m_form;
    SheetView *m_sheetView;
    AgeCutoffDialog *m_ageDialog;
    FormListDialog *m_formListDialog;
    QMenu *m_fileMenu = nullptr;
    QActionGroup *m_fileMenuChecks = nullptr;
    QAction *m_ageCutoffItem = nullptr;
    QAction *m_deckItem = nullptr;       // "基本情况概括（For PPT）"
    QAction *m_batchPrintButton = nullptr;
    QList<QCheckBox *> m_options;        // prn1 to prn4
    QLabel *m_ageCutoffLabel = nullptr;
    QLabel *m_statusFile = nullptr;
    QProgressBar *m_progress = nullptr;
    QString m_ageCutoffDate;
    QString m_documentPath; // the last Word document made
    bool m_shown = false;
    bool m_modified = false;
    bool m_quitting = false;
    bool m_printWithoutDialog = false; // after a batch, printing goes straight to the printer
};
