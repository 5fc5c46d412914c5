/*
 * Builds the main editing window and runs the session around one form: menus, a toolbar, a white
 * margin beside the sheet view, a side panel with usage text and print options, and a status bar
 * naming the current file. The session starts on the first show, which reads the age cutoff date,
 * loads any form named on the command line and lists the storage folder. Whether the form is
 * modified is judged against a snapshot of its record text, a photo flag and a disk stamp that
 * markUnchanged takes after each load, save or new form. Each command that replaces the form first
 * goes through maybeSave. The "path" setting holds the storage folder with a trailing separator,
 * and the folder menu's items are made only when that menu opens.
 */
#include "window/MainWindow.h"

#include "app/Clock.h"
#include "app/FailureText.h"
#include "app/FormChooserDialog.h"
#include "app/FormFolder.h"
#include "app/MessageTexts.h"
#include "app/NativeNames.h"
#include "app/ProgramIcons.h"
#include "app/Prompter.h"
#include "app/SettingsStore.h"
#include "app/TemporaryFiles.h"
#include "audit/AuditPanel.h"
#include "audit/FolderAuditDialog.h"
#include "formfile/FormRecord.h"
#include "listing/SheetExport.h"
#include "print/FormListDialog.h"
#include "roster/RosterExport.h"
#include "rules/AgeCutoffDialog.h"
#include "rules/Ages.h"
#include "rules/FormChecks.h"
#include "rules/ResumeAlignment.h"
#include "rules/StandardPhrases.h"
#include "sheet/SheetView.h"
#include "text/DateText.h"
#include "text/GbkText.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmora {

using namespace Qt::StringLiterals;

namespace {

// Filters for the open and save dialogs and the workbook export; each names only the one suffix.
const QString OpenFilter = u"干部任免表文件(*.lrm)"_s;
const QString SaveFilter = u"干部任免审批表文件(*.lrm)"_s;
const QString WorkbookFilter = u"Excel文档(*.xlsx)"_s;
// Put before the cutoff date in the file menu item's caption; the side panel's label shows the
// date alone.
const QString AgeCutoffPrefix = u"计算年龄截止日期_"_s;
// The status bar's text after the new-form command, while the form has no file.
const QString UnsavedFormText = u"（新建任免表，尚未保存）"_s;
// The most forms the file menu lists itself; a larger folder is chosen from in the form chooser.
constexpr qsizetype MenuFormLimit = 40;

// Each item becomes one paragraph of the usage text.
const QStringList UsageItems = {
    u"1、表中\"出生年月\"、\"入党时间\"、\"参加工作时间\"及家庭成员中的\"出生年月\"，数据格式为4位年度数字+2位月份数字，例：1999年1月，格式为\"199901\"。"_s,
    u"2、项目变换用TAB键;"_s,
    u"3、项目内换行用可用Alt+Enter；"_s,
    u"4、如发现打印出的表格不居中，请更换较新款的打印机。"_s,
    u"5、本软件所编辑任免表文件与中组部任免表编辑软件的数据格式完全一致。"_s,
};

// The usage text in short lines, continuation lines indented by three blanks.
QString UsageHtml()
{
    QString html;
    // Escaping keeps any <, > or & in an item as text rather than markup. The negative text-indent
    // pulls each paragraph's first line back by the 1.5em its margin adds.
    for (const QString &item : UsageItems) {
        html += u"<p style=\"margin-left:1.5em; text-indent:-1.5em; margin-bottom:6px\">"_s +
                item.toHtmlEscaped() + u"</p>"_s;
    }
    return html;
}

// The usage text's label. QLabel lays a wrapped rich text out anew for every height it is asked for
// (and once more to restore its own width), and the window's layout asks for the same widths several
// times while it first shows: each width is measured once. The text is set once, before any asking.
class UsageLabel : public QLabel
{
public:
    using QLabel::QLabel;

    // The first request for a width measures through QLabel and stores the height; any later
    // request for that width returns the stored value. Three layout passes at the same width
    // therefore measure once.
    int heightForWidth(int width) const override
    {
        auto known = m_heights.constFind(width);
        if (known == m_heights.cend())
            known = m_heights.insert(width, QLabel::heightForWidth(width));
        return *known;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        // This runs on every change event, not only font or style ones, so any of them makes the
        // next requests measure again.
        m_heights.clear(); // a new font or style wraps the text differently
        QLabel::changeEvent(event);
    }

private:
    // mutable because the const heightForWidth fills it.
    mutable QHash<int, int> m_heights;
};

// The picture dialog's filter: every kind a photo can come in first, then all files, then one entry per kind.
QString PictureFilter()
{
    // For suffixes jpg and png the result would be "一般图像文件 (*.jpg *.png);;所有文件 (*.*);;JPG
    // (*.jpg);;PNG (*.png)".
    QStringList patterns;
    QStringList kinds;
    for (const QString &suffix : PhotoFileSuffixes()) {
        patterns.append(u"*."_s + suffix);
        kinds.append(suffix.toUpper() + u" (*."_s + suffix + u')');
    }
    return u"一般图像文件 ("_s + patterns.join(u' ') + u");;所有文件 (*.*);;"_s + kinds.join(u";;"_s);
}

} // namespace

// The sheet view is made in the initializer list from m_form's sheet, so m_form has to be
// constructed before m_sheetView.
MainWindow::MainWindow(const EditorEnvironment &environment, QWidget *parent)
    : QMainWindow(parent), m_settings(environment.settings), m_prompter(environment.prompter),
      m_clock(environment.clock), m_programFolder(environment.programFolder),
      m_arguments(environment.arguments), m_sheetView(new SheetView(m_form.sheet(), this))
{
    // A first title only: refreshCaption replaces it once the session starts.
    setWindowTitle(u"Velmora"_s);

    // The menus and the toolbar set m_deckItem, m_ageCutoffItem and m_batchPrintButton, which
    // updateFileMenuCommands and showAgeCutoffDate use later.
    buildMenus();
    buildToolBar();
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The white strip left of the sheet; placeOnScreen gives it its width, between 0 and 81
    // pixels.
    m_margin = new QWidget(central);
    m_margin->setAutoFillBackground(true);
    QPalette white = m_margin->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_margin->setPalette(white);
    layout->addWidget(m_margin);
    layout->addWidget(m_sheetView);
    m_sidePanel = buildSidePanel();
    // Stretch 1: the margin and the sheet get fixed widths, so the side panel takes whatever width
    // is left.
    layout->addWidget(m_sidePanel, 1);
    setCentralWidget(central);
    buildStatusBar();
    // Last, because it sizes the sheet and the margin from the side panel's minimum width.
    placeOnScreen();

    // isModified counts a flagged photo change as a modification without comparing records;
    // markUnchanged clears the flag.
    connect(&m_form.sheet(), &FormSheet::photoChanged, this, [this] { m_photoChanged = true; });

    // A missing or malformed storage folder falls back to the program's own folder.
    const QString path = m_settings.readSetting(u"path"_s);
    // A path such as "D:\forms" with no trailing separator counts as malformed and is replaced
    // too.
    if (path.isEmpty() || !path.endsWith(FolderSeparator()))
        m_settings.writeSetting(u"path"_s, WithTrailingSeparator(m_programFolder));
}

MainWindow::~MainWindow() = default;

void MainWindow::placeOnScreen()
{
    // The design's 1115 × 761 pixels are the outer size, frame and title bar included. A smaller
    // screen, or one scaled up (1366 × 768 at 150 % has 910 × 512 to give), gets the window at its
    // available size: the white margin goes first, then the sheet scrolls, and the side panel keeps
    // the room its options need.
    constexpr int DesignWidth = 1115;
    // Worked case on a large screen whose side panel needs 258 pixels: width 1115, room 857, sheet
    // 776, margin qBound(0, 81, 81) = 81, which together fill the design width.
    constexpr int OuterHeight = 761;
    constexpr int FrameAllowance = 8; // the frame's real size is known only once it is shown
    constexpr int TitleBarAllowance = 38;
    constexpr int DesignMargin = 81;
    constexpr int DesignSheetWidth = 776;
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, the design size itself is taken as the available area.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, DesignWidth, OuterHeight);
    // On the 910 × 512 example: width = min(1115, 902) = 902.
    const int width = qMin(DesignWidth, available.width() - FrameAllowance);
    setFixedWidth(width); // only the height follows the user's drag
    // room can be less than 120 on a very narrow screen; the sheet still keeps 120 pixels and the
    // margin then gets 0 through qBound.
    const int room = width - m_sidePanel->minimumSizeHint().width();
    const int sheetWidth = qBound(120, room, DesignSheetWidth);
    m_sheetView->setFixedWidth(sheetWidth);
    m_margin->setFixedWidth(qBound(0, room - sheetWidth, DesignMargin));
    const int outer = qMin(OuterHeight, available.height());
    // resize sets the client size, so the title bar's allowance comes off the outer height: 512
    // becomes 474 on the small screen.
    resize(width, outer - TitleBarAllowance);
    // The estimated outer rectangle, frame included, is centred on the available area; its
    // top-left corner is where the window moves.
    QRect frame(QPoint(), QSize(width + FrameAllowance, outer));
    frame.moveCenter(available.center());
    move(frame.topLeft());
}

// Each action is parented to the window and named, so it can be found by its object name; it is
// returned so the caller can add a shortcut, hide it or keep it.
QAction *MainWindow::addCommand(QWidget *menu, const QString &name, const QString &caption,
                                const std::function<void()> &command)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    // An empty command leaves the action disabled and connects nothing.
    if (command)
        connect(action, &QAction::triggered, this, command);
    else
        action->setEnabled(false); // its command is not part of this build yet
    menu->addAction(action);
    return action;
}

void MainWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(u"文件 "_s);
    addCommand(file, u"storageFolder"_s, u"任免表文件存储路径设置"_s, [this] { chooseStorageFolder(); });
    // The desktop's standard keys, shown beside the items.
    addCommand(file, u"new"_s, u"新建任免表"_s, [this] { newForm(); })->setShortcut(QKeySequence::New);
    addCommand(file, u"open"_s, u"任免表调入"_s, [this] { openForm(); })->setShortcut(QKeySequence::Open);
    file->addSeparator();
    addCommand(file, u"fillAssessment"_s, u"年度考核情况（近两年称职）"_s,
               [this] { fillAssessmentSentence(); });
    addCommand(file, u"fillReason"_s, u"任免理由（工作需要）"_s, [this] { fillReasonSentence(); });
    file->addSeparator();
    addCommand(file, u"alignResume"_s, u"简历内容对齐"_s, [this] { alignResume(); });
    // Hidden items keep their actions and commands but do not appear in the menu.
    addCommand(file, u"checkReport"_s, u"PPT基本内容部分检对"_s, [this] {
        writeCheckReport();
    })->setVisible(false);
    // Kept so updateFileMenuCommands can disable it while the storage folder has no forms.
    m_deckItem =
        addCommand(file, u"committeeDeck"_s, u"基本情况概括（For PPT）"_s, [this] { buildCommitteeDeck(); });
    file->addSeparator();
    // Kept so showAgeCutoffDate can show the date in its caption.
    m_ageCutoffItem =
        addCommand(file, u"ageCutoffDate"_s, u"年龄计算截止日期"_s, [this] { chooseAgeCutoffDate(); });
    // No command: the item is disabled as well as hidden.
    addCommand(file, u"photoItem"_s, u"照片选取"_s, {})->setVisible(false);
    file->addSeparator()->setVisible(false);
    addCommand(file, u"save"_s, u"保存任免表"_s, [this] { saveForm(); })->setShortcut(QKeySequence::Save);
    addCommand(file, u"saveAs"_s, u"任免表另存为"_s, [this] { saveFormAs(); });
    addCommand(file, u"export"_s, u"当前页面保存为Excel文档"_s, [this] {
        exportWorkbook();
    })->setVisible(false);
    file->addSeparator();
    addCommand(file, u"approvalDocument"_s, u"任免表Word版(DOC文档)"_s, [this] { writeApprovalDocument(); });
    file->addSeparator();
    addCommand(file, u"printForm"_s, u"打印当前任免表"_s, [this] {
        printCurrentForm();
    })->setShortcut(QKeySequence::Print);
    addCommand(file, u"batchPrint"_s, u"批量打印任免表"_s, [this] { batchPrint(); });
    file->addSeparator();
    // The roster and the audit take the forms and the date they need; the form on screen stays as it is.
    const auto cutoff = [this] { return AgeCutoffAsDate(m_ageCutoffDate, m_clock.today()); };
    addCommand(file, u"exportRoster"_s, u"导出干部名册"_s, [this, cutoff] {
        // The roster lists the storage folder afresh on each run rather than using the file menu's
        // cached list.
        ExportRoster(formListDialog(), m_prompter, this, ListFormFiles(storageFolder()), cutoff(),
                     m_clock.today());
    });
    addCommand(file, u"auditForm"_s, u"任免表审核"_s,
               [this, cutoff] { ShowFormAudit(*this, m_form.sheet(), *m_sheetView, cutoff()); });
    addCommand(file, u"auditFolder"_s, u"审核存储路径下的任免表"_s, [this, cutoff] {
        // openFolderForm asks about unsaved changes before loading; the audit is shown for the
        // finding's cell only when that form actually loaded.
        const std::optional<FindingLocation> chosen =
            AuditFormFolder(ListFormFiles(storageFolder()), cutoff(), m_prompter, this);
        // A double-clicked finding opens its form as the file menu does.
        if (chosen && openFolderForm(chosen->file))
            ShowFormAudit(*this, m_form.sheet(), *m_sheetView, cutoff()).showCell(chosen->cell);
    });
    file->addSeparator();
    addCommand(file, u"quit"_s, u"退出"_s, [this] { close(); });
    file->addSeparator();
    addCommand(file, u"about"_s, u"关于"_s, [this] { showAbout(); });

    // Its items are made on aboutToShow. A triggered item goes to loadFromFileMenu; the chooser's
    // item carries no path and runs chooseFolderForm instead.
    m_fileMenu = menuBar()->addMenu(u"当前路径下的任免表"_s);
    m_fileMenu->setObjectName(u"FileMenu"_s);
    connect(m_fileMenu, &QMenu::aboutToShow, this, &MainWindow::makeFileMenuItems);
    connect(m_fileMenu, &QMenu::triggered, this, &MainWindow::loadFromFileMenu);
}

void MainWindow::buildToolBar()
{
    QToolBar *bar = addToolBar(u"toolbar"_s);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    // With the toggle action disabled and no context menu on the window, the toolbar cannot be
    // hidden from QMainWindow's own menu.
    bar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    // The program's own icons: no look-up in the desktop's icon theme at start.
    const auto button = [&](const QString &name, const QString &caption, const QString &icon,
                            const std::function<void()> &command) {
        QAction *action = addCommand(bar, name, caption, command);
        action->setIcon(ToolbarIcon(icon));
        return action;
    };
    button(u"alignButton"_s, u"简历内容对齐"_s, u"align"_s, [this] { alignResume(); });
    bar->addSeparator();
    button(u"openButton"_s, u"任免表调入"_s, u"open"_s, [this] { openForm(); });
    bar->addSeparator();
    button(u"photoButton"_s, u"选取照片"_s, u"photo"_s, [this] { choosePhoto(); });
    bar->addSeparator();
    button(u"submissionReportButton"_s, u"任免呈报表"_s, u"submission-report"_s,
           [this] { writeSubmissionReport(); });
    button(u"qualificationReviewButton"_s, u"任前资格审查表"_s, u"qualification-review"_s,
           [this] { writeQualificationReview(); });
    bar->addSeparator();
    button(u"saveAsButton"_s, u"另存为"_s, u"save-as"_s, [this] { saveFormAs(); });
    button(u"saveButton"_s, u"  保存  "_s, u"save"_s, [this] { saveForm(); });
    bar->addSeparator();
    // Kept so updateFileMenuCommands can disable it while the folder has no forms.
    m_batchPrintButton =
        button(u"batchPrintButton"_s, u"批量打印"_s, u"batch-print"_s, [this] { batchPrint(); });
    button(u"previewButton"_s, u"任免表预览"_s, u"preview"_s, [this] { previewForm(); });
    bar->addSeparator();
    button(u"quitButton"_s, u" 退出 "_s, u"quit"_s, [this] { close(); });
}

QWidget *MainWindow::buildSidePanel()
{
    auto *tabs = new QTabWidget(this);
    // On a short screen the usage text and the options scroll instead of pushing the window's
    // bottom off the screen.
    auto *scroller = new QScrollArea(tabs);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Added while still empty: adding a tab lays its page out at once, and the usage text's wrapping
    // is costly to measure; it is measured when the window lays itself out for showing.
    tabs->addTab(scroller, u"使用说明      "_s);
    // Made without a parent; setWidget below gives it to the scroll area.
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    auto *usage = new UsageLabel(UsageHtml(), page);
    usage->setObjectName(u"usageText"_s);
    usage->setTextFormat(Qt::RichText);
    usage->setWordWrap(true);
    QFont usageFont = usage->font();
    usageFont.setPointSize(10);
    usage->setFont(usageFont);
    // Limits the text to the width of fourteen CJK ideographs at this font, so it wraps into short
    // lines.
    usage->setMaximumWidth(usage->fontMetrics().horizontalAdvance(QString(14, u'\u4E00')));
    layout->addWidget(usage);

    auto *group = new QGroupBox(u"任免表打印内容设置"_s, page);
    auto *options = new QVBoxLayout(group);
    // In the order they are shown.
    const struct
    {
        PrintOption option;
        QString caption;
        QString objectName;
    } boxes[] = {
        {PrintOption::ProposedPosts, u"打印拟任、拟免职务"_s, u"proposedPostsBox"_s},
        {PrintOption::WorkNeeds, u"打印工作需要"_s, u"workNeedsBox"_s},
        {PrintOption::AlignResume, u"简历内容自动对齐"_s, u"alignResumeBox"_s},
        {PrintOption::AgesAtCutoff, u"使用设定的计算年龄截止日期"_s, u"agesAtCutoffBox"_s},
    };
    for (const auto &shown : boxes) {
        auto *box = new QCheckBox(shown.caption, group);
        box->setObjectName(shown.objectName);
        // Only a user's click writes the setting; the setChecked calls in startSession do not emit
        // clicked, so loading the boxes writes nothing back.
        connect(box, &QCheckBox::clicked, this, [this, option = shown.option](bool checked) {
            m_settings.writeSetting(PrintOptionKey(option), checked ? u"1"_s : u"0"_s);
        });
        // isSet looks options up here, so every PrintOption it is asked about must be one of the
        // boxes above.
        m_options.insert(shown.option, box);
        options->addWidget(box);
    }
    m_ageCutoffLabel = new QLabel(group);
    m_ageCutoffLabel->setObjectName(u"ageCutoffLabel"_s);
    m_ageCutoffLabel->setStyleSheet(u"color: blue; font-weight: bold;"_s);
    options->addWidget(m_ageCutoffLabel);
    layout->addWidget(group);
    layout->addStretch(1);
    scroller->setWidget(page);
    // As wide as the options need, whatever the usage text's wrapping would ask for.
    scroller->setMinimumWidth(group->minimumSizeHint().width() + layout->contentsMargins().left() +
                              layout->contentsMargins().right() +
                              scroller->verticalScrollBar()->sizeHint().width());
    return tabs;
}

void MainWindow::buildStatusBar()
{
    auto *caption = new QLabel(u"当前编辑任免表文件："_s, this);
    // A fixed 130 pixels keeps the caption from shrinking when the path beside it is long.
    caption->setFixedWidth(130);
    caption->setAlignment(Qt::AlignCenter);
    m_statusFile = new QLabel(this);
    m_statusFile->setMaximumWidth(600);
    m_statusFile->setMinimumWidth(0);
    // A long path never widens the window: the label takes the room there is, up to its 600 pixels.
    m_statusFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusBar()->addWidget(caption);
    statusBar()->addWidget(m_statusFile, 1);
}

QString MainWindow::statusFileText() const
{
    return m_statusFile->text();
}

void MainWindow::setStatusFile(const QString &path)
{
    m_statusFile->setText(path);
}

// E.g. a loaded form whose name field reads " ABC " gets the title prefix followed by "ABC", while
// a form with no file gets "未命名" in both places, whatever its name field holds.
void MainWindow::refreshCaption()
{
    // A form never saved nor loaded is untitled; the caption names the person, the taskbar the file.
    const QString &file = m_form.currentFormFile();
    const QString untitled = u"未命名"_s;
    setWindowTitle(u"Velmora-->>"_s +
                   (file.isEmpty() ? untitled : TrimText(m_form.sheet().text(FieldKey::Name))));
    setWindowIconText(file.isEmpty() ? untitled : TitleFor(file));
}

QString MainWindow::storageFolder() const
{
    return m_settings.readSetting(u"path"_s);
}

bool MainWindow::isSet(PrintOption option) const
{
    // value() yields a null pointer for an option with no box, so the lookup relies on
    // buildSidePanel having made one.
    return m_options.value(option)->isChecked();
}

void MainWindow::showEvent(QShowEvent *event)
{
    // The session starts once, on the first show only; later shows, such as after minimizing, skip
    // it.
    if (!m_shown) {
        m_shown = true;
        startSession();
    }
    QMainWindow::showEvent(event);
}

void MainWindow::startSession()
{
    // On the first run the setting is empty: today's date in ISO form is stored and shown from
    // then on.
    m_ageCutoffDate = m_settings.readSetting(u"Dateforages"_s);
    if (m_ageCutoffDate.isEmpty()) {
        m_ageCutoffDate = IsoDateText(m_clock.today());
        m_settings.writeSetting(u"Dateforages"_s, m_ageCutoffDate);
    }
    // The sheet is set up before any form is cleared or loaded into it.
    m_form.sheet().setUpSheet(m_clock);
    // An empty first argument takes neither branch: the set-up sheet stays and the caption is not
    // refreshed.
    if (m_arguments.isEmpty()) {
        m_form.clearForm();
        refreshCaption();
    } else if (!m_arguments.first().isEmpty()) {
        // What the load has to say waits until the window is on the screen, to appear over it.
        m_startMessages.emplace();
        const QString path = QFileInfo(m_arguments.first()).absoluteFilePath();
        // A form loaded from the command line makes its own folder the storage folder.
        if (loadForm(path))
            m_settings.writeSetting(u"path"_s, WithTrailingSeparator(QFileInfo(path).absolutePath()));
        else
            refreshCaption(); // a form that did not load leaves the window untitled
        // The list is copied and the optional reset, so later warnings go straight to the
        // prompter. The zero-delay timer shows the copies after the window has finished showing.
        const QStringList warnings = *m_startMessages;
        m_startMessages.reset();
        if (!warnings.isEmpty()) {
            QTimer::singleShot(0, this, [this, warnings] {
                for (const QString &warning : warnings)
                    tell(warning);
            });
        }
    }
    // Comes after the load, which may have changed the storage folder.
    rebuildFileMenu();
    // What writes killed half way left in the folder goes.
    RemoveLeftoversIn(storageFolder());
    showAgeCutoffDate();
    for (auto box = m_options.cbegin(); box != m_options.cend(); ++box)
        box.value()->setChecked(m_settings.readSetting(PrintOptionKey(box.key())) == u"1");
    // The snapshot is taken last, so the form as started counts as unchanged.
    markUnchanged();
}

bool MainWindow::isModified() const
{
    if (m_photoChanged)
        return true;
    // Equal texts write equal bytes; only different texts need the GBK bytes compared, since
    // characters without a GBK form all become "?".
    const QString record = WriteRecord(m_form.sheet());
    // E.g. two records differing only in one character that has no GBK form both encode that
    // character as "?", so their bytes are equal and the form does not count as modified.
    return record != m_unchangedRecord && Gbk::Encode(record) != Gbk::Encode(m_unchangedRecord);
}

void MainWindow::markUnchanged()
{
    m_unchangedRecord = WriteRecord(m_form.sheet());
    m_photoChanged = false;
    // The stamp belongs to this one file; askAboutDiskChange compares only a path equal to it.
    m_stampedFile = m_form.currentFormFile();
    m_diskStamp = FileStamp::of(m_stampedFile);
}

MainWindow::DiskChange MainWindow::askAboutDiskChange(const QString &path)
{
    // Any other path, or an unchanged stamp, needs no question.
    if (path != m_stampedFile || FileStamp::of(path) == m_diskStamp)
        return DiskChange::None;
    const QString text =
        u"任免表文件在载入（或上次保存）之后已被其他程序修改：\n"_s + path +
        u"\n\n覆盖：用当前的内容替换磁盘上的版本；\n重新载入：放弃当前的修改，显示磁盘上的版本；\n"
        u"另存为：把当前的内容保存为另一个文件。"_s;
    // The answer is the chosen button's index; any other result, such as closing the dialog,
    // counts as Cancel.
    switch (m_prompter.choose(this, Prompter::Icon::Warning, WarningCaption, text,
                              {u"覆盖"_s, u"重新载入"_s, u"另存为"_s, u"取消"_s})) {
    case 0:
        return DiskChange::Overwrite;
    case 1:
        return DiskChange::Reload;
    case 2:
        return DiskChange::SaveAs;
    default:
        return DiskChange::Cancel;
    }
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // m_quitting skips the question when a save has just offered to quit, or when an earlier close
    // was already accepted.
    if (!m_quitting && !maybeSave()) {
        event->ignore();
        return;
    }
    m_quitting = true;
    event->accept();
}

bool MainWindow::loadForm(const QString &path)
{
    // A FIFO or a device would block the read for ever: only regular files are read.
    const NativeFileInfo file(path);
    // A path that does not exist still goes to loadFormFile, which reports its own failure.
    const Failure failure = file.exists() && !file.isFile()
                                ? Failure{Failure::ReadForm, Failure::Unreadable, path, {}}
                                : m_form.loadFormFile(path);
    if (failure) {
        tell(FailureText(failure));
        return false;
    }
    // On success the caption, the status and the snapshot follow the loaded file before any
    // warning is given.
    refreshCaption();
    setStatusFile(path);
    markUnchanged();
    // A save-loss warning takes precedence: the encoding note is given only when nothing would be
    // lost.
    if (const Failure loss = m_form.saveLoss())
        tell(FailureText(loss));
    else if (const RecordEncoding encoding = m_form.loadedEncoding(); encoding != RecordEncoding::Gbk)
        tell(u"任免表文件是%1编码的，保存时将转换为GBK编码：\n"_s.arg(EncodingName(encoding)) + path);
    // The photo check runs whichever of those two warnings was given.
    if (const UnusedPhoto photo = UnusedPhotoOf(FindPicFile(path), m_form.photo()))
        tell(UnusedPhotoText(photo));
    return true;
}

void MainWindow::tell(const QString &warning)
{
    // During startSession the warning is queued to appear once the window is shown.
    if (m_startMessages)
        m_startMessages->append(warning);
    else
        m_prompter.message(this, Prompter::Icon::Warning, CheckCaption, warning, QMessageBox::Ok);
}

bool MainWindow::checkBeforeOutput(bool alignFirst)
{
    // Only the save paths pass true; when the align option is off, the resume is left as typed.
    if (alignFirst && isSet(PrintOption::AlignResume))
        alignResume();
    // Typing still in the editor is committed first, so the check sees it.
    m_sheetView->commitEdit();
    const FormCheckResult check = CheckFormDates(m_form.sheet(), isSet(PrintOption::AgesAtCutoff));
    if (check)
        return true;
    m_prompter.message(this, Prompter::Icon::Warning, CheckCaption, check.message, QMessageBox::Ok);
    // The lower part's row in the cell's column is brought into view first, then the cell itself,
    // which is also made current.
    if (check.showLowerPart)
        m_sheetView->ensureCellVisible({check.cell.col, LowerPartRow});
    m_form.sheet().setCurrentCell(check.cell);
    m_sheetView->ensureCellVisible(check.cell);
    return false;
}

bool MainWindow::confirmOverwrite(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    // The trailing blanks widen the message box.
    return m_prompter.message(this, Prompter::Icon::Warning, WarningCaption,
                              u"该文件已经存在，是否覆盖？"_s + Blanks(32),
                              QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool MainWindow::writeTo(const QString &path)
{
    const Failure failure = m_form.writeFormFile(path);
    if (!failure)
        return true;
    m_prompter.message(this, Prompter::Icon::Warning, WarningCaption, FailureText(failure), QMessageBox::Ok);
    return false;
}

bool MainWindow::saveFormFile()
{
    // Trimmed, so a current file name of only blanks counts as none and leads to the save dialog.
    QString target = TrimText(m_form.currentFormFile());
    QString folder = storageFolder();
    // A change that another program made on disk is not overwritten unasked.
    switch (askAboutDiskChange(m_form.currentFormFile())) {
    case DiskChange::None:
    case DiskChange::Overwrite:
        break;
    // Reloading discards the edits on screen; nothing is saved, and false stops the waiting
    // command.
    case DiskChange::Reload:
        loadForm(m_form.currentFormFile());
        return false;
    case DiskChange::SaveAs:
        // The save dialog then opens in the folder of the file that changed on disk.
        folder = QFileInfo(target).absolutePath();
        target.clear();
        break;
    case DiskChange::Cancel:
        return false;
    }
    if (target.isEmpty()) {
        // E.g. a folder "D:\forms\" and a name field " ABC " propose "D:\forms\ABC.lrm".
        const QString proposed =
            WithTrailingSeparator(folder) + TrimText(m_form.sheet().text(FieldKey::Name)) + u".lrm"_s;
        target = m_prompter.saveFile(this, proposed, SaveFilter);
        if (target.isEmpty() || !confirmOverwrite(target) || !writeTo(target))
            return false;
        // The chosen file becomes current only after it was written.
        m_form.setCurrentFormFile(target);
    } else if (!writeTo(target)) {
        return false;
    }
    // After a write, the snapshot and the disk stamp match the new file, so the next save finds no
    // disk change.
    markUnchanged();
    refreshCaption();
    setStatusFile(m_form.currentFormFile());
    return true;
}

void MainWindow::offerToQuit()
{
    const auto answer = m_prompter.message(this, Prompter::Icon::Information, CheckCaption,
                                           u"任免表文档已成功保存。 是否退出？"_s + Blanks(25),
                                           QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok) {
        // Set before close so that closeEvent does not ask about saving again.
        m_quitting = true;
        close();
    }
}

bool MainWindow::storeForm()
{
    // Used by maybeSave too: unlike saveForm, it offers no quit afterwards.
    if (!checkBeforeOutput(true) || !saveFormFile())
        return false;
    rebuildFileMenu();
    return true;
}

bool MainWindow::saveForm()
{
    if (!storeForm())
        return false;
    offerToQuit();
    return true;
}

bool MainWindow::saveFormAs()
{
    if (!checkBeforeOutput(true))
        return false;
    const QString current = m_form.currentFormFile();
    // A form with a file proposes its own folder; a new form proposes the storage folder.
    const QString folder = current.isEmpty() ? storageFolder() : QFileInfo(current).absolutePath();
    const QString proposed =
        WithTrailingSeparator(folder) + TrimText(m_form.sheet().text(FieldKey::Name)) + u".lrm"_s;
    const QString target = m_prompter.saveFile(this, proposed, SaveFilter);
    if (target.isEmpty() || !confirmOverwrite(target))
        return false;
    // The target becomes current, and its folder the storage folder, before saving. saveFormFile
    // then writes straight to it without a second overwrite question, since the target is not
    // empty.
    m_form.setCurrentFormFile(target);
    m_settings.writeSetting(u"path"_s, WithTrailingSeparator(QFileInfo(target).absolutePath()));
    if (!saveFormFile())
        return false;
    // Reading the written file back refreshes the caption, the status and the snapshot from what
    // is now on disk.
    loadForm(target);
    rebuildFileMenu();
    offerToQuit();
    return true;
}

bool MainWindow::maybeSave()
{
    if (!isModified())
        return true;
    const auto answer =
        m_prompter.message(this, Prompter::Icon::Question, CheckCaption, u"当前任免表已修改，是否保存？"_s,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    // The save lets the waiting command go on: it asks nothing more.
    return answer == QMessageBox::Yes && storeForm();
}

void MainWindow::openForm()
{
    // Declining or failing the save leaves the form on screen and opens nothing.
    if (!maybeSave())
        return;
    const QString path = m_prompter.openFile(this, u"打开指定任免表文件"_s, storageFolder(), OpenFilter);
    if (!path.isEmpty())
        loadForm(path);
}

void MainWindow::newForm()
{
    if (!maybeSave())
        return;
    // The cleared form becomes the new snapshot, so a blank form counts as unchanged.
    m_form.clearForm();
    refreshCaption();
    setStatusFile(UnsavedFormText);
    markUnchanged();
}

void MainWindow::choosePhoto()
{
    const QString picture = m_prompter.openFile(this, u"选取照片"_s, storageFolder(), PictureFilter());
    if (picture.isEmpty())
        return;
    // On failure the file is read once more, only to choose between the too-large message and the
    // unreadable one.
    if (!m_form.choosePhoto(picture)) {
        const QString shown = QDir::toNativeSeparators(picture);
        m_prompter.message(this, Prompter::Icon::Warning, CheckCaption,
                           ReadPhotoFile(picture).isTooLarge() ? TooLargePhotoText(shown)
                                                               : UnreadablePictureText + shown,
                           QMessageBox::Ok);
        return;
    }
    // An empty name field takes the picture's name without its last suffix: "ABC.photo.jpg" gives
    // "ABC.photo".
    if (m_form.sheet().isEmpty(FieldKey::Name))
        m_form.sheet().setText(FieldKey::Name, QFileInfo(picture).completeBaseName());
}

void MainWindow::rebuildFileMenu()
{
    fillFileMenu(storageFolder());
}

void MainWindow::fillFileMenu(const QString &folder)
{
    // The folder is listed and the items are made when the menu opens. A command run from an item
    // may save and so rebuild the menu: the item it came from must outlive the command.
    m_listedFolder = folder;
    // The cached list and the checked form belong to the previous folder, so both are dropped.
    m_formFiles.reset();
    m_checkedFormFile.clear();
    m_fileMenuStale = true;
    // Checks only whether the folder has forms, without the full listing.
    updateFileMenuCommands();
}

void MainWindow::makeFileMenuItems()
{
    // Only the first opening after fillFileMenu, or after openFolderForm marked the menu stale,
    // remakes the items.
    if (!m_fileMenuStale)
        return;
    m_fileMenuStale = false;
    m_fileMenu->clear();
    const QStringList &files = formFiles();
    const auto formItem = [this](const QString &path) {
        // Each & is doubled, so a path such as "A&B.lrm" is shown as written instead of marking a
        // shortcut letter.
        auto *item = new QAction(QString(path).replace(u'&', u"&&"_s), m_fileMenu);
        item->setData(path);
        item->setCheckable(true);
        item->setChecked(path == m_checkedFormFile);
        return item;
    };
    QList<QAction *> items;
    // Above 40 forms the menu holds only the chooser, with the count in its caption, and the form
    // last opened from the folder.
    if (files.size() > MenuFormLimit) {
        // A menu of thousands of forms runs off the screen: the chooser finds any of them, and the
        // form last opened from the menu stays one click away.
        auto *chooser = new QAction(u"选择任免表…（共 %1 份）"_s.arg(files.size()), m_fileMenu);
        chooser->setObjectName(u"formChooserItem"_s);
        connect(chooser, &QAction::triggered, this, &MainWindow::chooseFolderForm);
        items.append(chooser);
        if (!m_checkedFormFile.isEmpty()) {
            auto *separator = new QAction(m_fileMenu);
            separator->setSeparator(true);
            items.append(separator);
            items.append(formItem(m_checkedFormFile));
        }
    } else {
        items.reserve(files.size());
        for (const QString &path : files)
            items.append(formItem(path));
    }
    m_fileMenu->addActions(items);
}

const QStringList &MainWindow::formFiles() const
{
    // The folder is listed on the first request only; fillFileMenu drops the cache so the next
    // request lists again.
    if (!m_formFiles)
        m_formFiles = ListFormFiles(m_listedFolder);
    return *m_formFiles;
}

void MainWindow::updateFileMenuCommands()
{
    // Both commands work on the folder's forms, so they are disabled while it has none.
    const bool hasForms = HasFormFiles(m_listedFolder);
    m_batchPrintButton->setEnabled(hasForms);
    m_deckItem->setEnabled(hasForms);
}

void MainWindow::chooseStorageFolder()
{
    const QString current = storageFolder();
    const QString chosen =
        m_prompter.chooseFolder(this, u"请选择干部任免表存储位置："_s, u"当前位置： "_s, current);
    if (!chosen.isEmpty())
        fillFileMenu(chosen);
    // A cancelled choice writes the current folder back, with a trailing separator added.
    m_settings.writeSetting(u"path"_s, WithTrailingSeparator(chosen.isEmpty() ? current : chosen));
}

void MainWindow::loadFromFileMenu(QAction *item)
{
    // Taken before anything can rebuild the menu, which deletes the item.
    const QString path = item->data().toString();
    if (path.isEmpty())
        return;                                  // the chooser's item, which runs its own command
    // Opening may be declined or fail; openFolderForm checks the item again once the form has
    // loaded.
    item->setChecked(path == m_checkedFormFile); // the click has already toggled it
    openFolderForm(path);
}

bool MainWindow::openFolderForm(const QString &path)
{
    if (!maybeSave() || !loadForm(path))
        return false;
    m_checkedFormFile = path;
    // A stale menu gets its check marks when it is made on its next opening.
    if (m_fileMenuStale)
        return true;
    if (formFiles().size() > MenuFormLimit) {
        m_fileMenuStale = true; // the chooser's menu names the form last opened
    } else {
        // The form that opened is checked and every other item is unchecked.
        for (QAction *other : m_fileMenu->actions())
            other->setChecked(other->data().toString() == path);
    }
    return true;
}

void MainWindow::chooseFolderForm()
{
    FormChooserDialog &dialog = formChooser();
    dialog.setForms(formFiles());
    // An accepted dialog with no form chosen opens nothing.
    if (m_prompter.exec(dialog) == QDialog::Accepted && !dialog.chosenForm().isEmpty())
        openFolderForm(dialog.chosenForm());
}

FormChooserDialog &MainWindow::formChooser()
{
    // The dialogs are made on first use, owned by the window and kept for later calls; the chooser
    // and the form list share m_pinyinKeys.
    if (!m_formChooser)
        m_formChooser = new FormChooserDialog(m_pinyinKeys, this);
    return *m_formChooser;
}

AgeCutoffDialog &MainWindow::ageCutoffDialog()
{
    if (!m_ageDialog)
        m_ageDialog = new AgeCutoffDialog(this);
    return *m_ageDialog;
}

FormListDialog &MainWindow::formListDialog()
{
    if (!m_formListDialog)
        m_formListDialog = new FormListDialog(m_pinyinKeys, this);
    return *m_formListDialog;
}

void MainWindow::showAgeCutoffDate()
{
    m_ageCutoffItem->setText(AgeCutoffPrefix + m_ageCutoffDate);
    m_ageCutoffLabel->setText(m_ageCutoffDate);
}

void MainWindow::chooseAgeCutoffDate()
{
    const QDate today = m_clock.today();
    // For a current year Y the accepted range runs from December 31 of Y − 30 to December 31 of Y
    // + 1, both ends included.
    const QDate lower(today.year() - 30, 12, 31);
    const QDate upper(today.year() + 1, 12, 31);
    // The dialog opens again after each out-of-range date, until a valid date is accepted or the
    // dialog is cancelled.
    for (;;) {
        AgeCutoffDialog &dialog = ageCutoffDialog();
        // Each opening shows today's date, not the cutoff set last.
        dialog.setDate(today);
        if (m_prompter.exec(dialog) != QDialog::Accepted)
            return;
        const QDate chosen = dialog.date();
        if (chosen.isValid() && chosen >= lower && chosen <= upper) {
            m_ageCutoffDate = IsoDateText(chosen);
            m_settings.writeSetting(u"Dateforages"_s, m_ageCutoffDate);
            showAgeCutoffDate();
            // The new date goes to FollowAgeCutoff as a date, after it has been stored and shown.
            FollowAgeCutoff(*this, AgeCutoffAsDate(m_ageCutoffDate, m_clock.today()));
            return;
        }
        m_prompter.message(this, Prompter::Icon::Information, u"确定计算年龄截止日期"_s,
                           u"请确定计算年龄截止日期在"_s + IsoDateText(lower) + u" 与 "_s +
                               IsoDateText(upper) + u" 之间! "_s,
                           QMessageBox::Ok);
    }
}

void MainWindow::alignResume()
{
    FormSheet &sheet = m_form.sheet();
    // The current cell moves to the DutyOff field's cell before the resume text is rewritten.
    sheet.setCurrentCell(CellOf(FieldKey::DutyOff));
    sheet.setText(FieldKey::Resume, AlignResume(sheet.text(FieldKey::Resume)));
}

void MainWindow::fillReasonSentence()
{
    m_form.sheet().setText(FieldKey::Rmly, ReasonSentence());
}

void MainWindow::fillAssessmentSentence()
{
    // The assessment sentence depends on today's date, so it can change from year to year.
    m_form.sheet().setText(FieldKey::Ndkh, AssessmentSentence(m_clock.today()));
}

void MainWindow::exportWorkbook()
{
    // The workbook is proposed on the desktop, named after the trimmed name field, whatever the
    // storage folder is.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString proposed =
        WithTrailingSeparator(desktop) + TrimText(m_form.sheet().text(FieldKey::Name)) + u".xlsx"_s;
    const QString target = m_prompter.saveFile(this, proposed, WorkbookFilter);
    if (target.isEmpty() || !ConfirmReplace(m_prompter, this, {target}))
        return;
    if (Failure failure; !ExportSheetWorkbook(m_form.sheet(), target, failure))
        m_prompter.message(this, Prompter::Icon::Warning, WarningCaption, FailureText(failure),
                           QMessageBox::Ok);
}

void MainWindow::showAbout()
{
    m_prompter.message(this, Prompter::Icon::Information, u"关于"_s,
                       u"Velmora "_s + QApplication::applicationVersion() + u"\n干部任免审批表编辑软件"_s,
                       QMessageBox::Ok);
}

std::optional<ChosenForms> MainWindow::chooseForms(const QString &caption, bool showHint)
{
    // The chosen forms replace the one on screen: unsaved changes are asked about first.
    if (formFiles().isEmpty() || !maybeSave())
        return {};
    return ChooseFormFiles(formListDialog(), m_prompter, formFiles(), caption, showHint);
}

void MainWindow::showLoadedForm()
{
    // For callers that have loaded a form into m_form themselves: the caption, the status and the
    // snapshot follow it, as after loadForm.
    refreshCaption();
    setStatusFile(m_form.currentFormFile());
    markUnchanged();
}

void MainWindow::showStatus(const QString &text)
{
    // The message clears itself after five seconds.
    statusBar()->showMessage(text, 5000);
}

void MainWindow::reportLeftOut(const QStringList &names)
{
    // An empty list shows nothing.
    if (!names.isEmpty())
        m_prompter.message(this, Prompter::Icon::Warning, CheckCaption,
                           u"以下人员的任免表无法读取，已略过：\n"_s + names.join(u'\n'), QMessageBox::Ok);
}

} // namespace velmora
