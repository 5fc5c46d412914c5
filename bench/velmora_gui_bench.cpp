// Times the editor's start-up with a large storage folder, a load from the file menu, and the form
// chooser of a folder of 100,000 forms.
// Run: QT_QPA_PLATFORM=offscreen build/bench/velmora-gui-bench
// With --startup (on a display, e.g. under xvfb-run): start-up to the first painted window of the
// editor with 2,000 forms, process start to exit, against the same first window built from stock Qt
// Widgets (the yardstick of the target) and, for scale, an empty window with a menu bar.
#include "FirstPaint.h"

#include "app/ChineseDesktop.h"
#include "app/Clock.h"
#include "app/FileTypeRegistration.h"
#include "app/FontAliases.h"
#include "app/FormChooserDialog.h"
#include "app/OldPhotoCopies.h"
#include "app/ProgramIcons.h"
#include "app/SettingsStore.h"
#include "print/FormListDialog.h"
#include "rules/NameFilter.h"
#include "sheet/SheetView.h"
#include "window/MainWindow.h"
#include "window/WidgetPrompter.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace velmora;

using namespace Qt::StringLiterals;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void FillFormFolder(const QString &forms)
{
    QDir().mkpath(forms);
    const QString sample = QStringLiteral(VELMORA_SAMPLES_DIR "/李明远");
    for (int i = 0; i < 2000; ++i) {
        const QString base = forms + u"/干部"_s + QString::number(i);
        QFile::copy(sample + u".lrm"_s, base + u".lrm"_s);
        if (i % 2 == 0)
            QFile::copy(sample + u".pic"_s, base + u".pic"_s);
    }
}

// 100,000 form paths with names of two or three characters, as a department's folder has them.
QStringList LargeFolderPaths()
{
    const QString surnames =
        u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈"_s;
    const QString given =
        u"明远秀兰建国华平志强伟芳军敏静丽勇艳杰娟涛超霞刚桂英玉兰红梅海燕文斌晓东春雷丹宁新颖思佳博雅婷浩然子轩"_s;
    QStringList paths;
    paths.reserve(100000);
    quint32 seed = 12345;
    const auto next = [&seed](qsizetype n) {
        seed = seed * 1664525u + 1013904223u;
        return qsizetype((seed >> 8) % quint32(n));
    };
    for (int i = 0; i < 100000; ++i) {
        QString name = surnames[next(surnames.size())];
        for (qsizetype c = 0, count = 1 + next(2); c < count; ++c)
            name += given[next(given.size())];
        paths.append(u"/forms/"_s + name + QString::number(i) + u".lrm"_s);
    }
    return paths;
}

// The chooser: its openings, the later ones after a new listing of the same folder; then the list
// narrows as initials are typed, the first filter working out the names' pinyin.
void BenchFormChooser()
{
    const QStringList paths = LargeFolderPaths();
    PinyinKeys keys;
    FormChooserDialog dialog(keys);
    std::vector<double> opens;
    for (int run = 0; run < 8; ++run) {
        QStringList listed = paths;
        listed.detach(); // as listed anew after a save: equal names, not the same list
        QElapsedTimer timer;
        timer.start();
        dialog.setForms(listed);
        dialog.show();
        dialog.repaint();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        dialog.hide();
    }
    dialog.show();
    std::vector<double> typing;
    for (const QString &typed :
         {u"w"_s, u"wm"_s, u"wmy"_s, u"l"_s, u"li"_s, u"lim"_s, u"liming"_s, u"王"_s}) {
        QElapsedTimer timer;
        timer.start();
        dialog.filterEdit()->setText(typed);
        dialog.formList()->repaint();
        typing.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = opens.front();
    opens.erase(opens.begin());
    const double firstFilter = typing.front();
    typing.erase(typing.begin());
    std::printf(
        "form chooser, 100000 forms: first opening %.1f ms, later openings median %.1f ms; first typed "
        "filter (pinyin worked out) %.1f ms, later ones median %.1f ms\n",
        first, Median(opens), firstFilter, Median(typing));
}

// The batch commands' selection dialog with the same 100,000 names: filled, then narrowed by a filter.
void BenchSelectionDialog()
{
    QStringList names;
    for (const QString &path : LargeFolderPaths())
        names.append(path.mid(7).chopped(4));
    PinyinKeys keys;
    FormListDialog dialog(keys);
    QElapsedTimer timer;
    timer.start();
    dialog.setNames(names);
    dialog.show();
    dialog.repaint();
    const double fill = timer.nsecsElapsed() / 1e6;
    std::vector<double> typing;
    for (const QString &typed : {u"w"_s, u"wm"_s, u"wmy"_s, QString(), u"li"_s}) {
        timer.restart();
        dialog.filterEdit->setText(typed);
        dialog.formList->repaint();
        typing.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf(
        "selection dialog, 100000 forms: filled and shown in %.1f ms, a typed filter median %.1f ms\n", fill,
        Median(typing));
}

// One child run: the editor as its main() starts it, until its first paint.
int ShowUntilFirstPaint(int argc, char *argv[], const QString &folder)
{
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    QApplication::setApplicationName(u"Velmora"_s);
    QApplication::setDesktopFileName(u"velmora"_s);
    MakeApplicationChinese(app);
    RegisterFileType(QApplication::applicationFilePath());
    InstallFontAliases();
    RemoveOldPhotoCopies();
    SettingsStore settings(folder + u"/vek.ini"_s);
    WidgetPrompter prompter;
    SystemClock clock;
    MainWindow window({settings, prompter, clock, folder, {}});
    QApplication::setWindowIcon(WindowIcon());
    window.installEventFilter(&firstPaint);
    window.show();
    return app.exec();
}

struct ChildTimes
{
    std::vector<double> wall; // ms, process start to exit
    std::vector<double> cpu;  // ms of user and system time of the child
};

// Runs a program once and adds its times.
void RunChild(const QString &program, const QStringList &arguments, ChildTimes &times)
{
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer timer;
    timer.start();
    QProcess::execute(program, arguments);
    times.wall.push_back(timer.nsecsElapsed() / 1e6);
    rusage after{};
    ::getrusage(RUSAGE_CHILDREN, &after);
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    times.cpu.push_back(ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime));
}

int CompareStartUps(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    FillFormFolder(dir.filePath(u"forms"_s));
    SettingsStore(dir.filePath(u"vek.ini"_s)).writeSetting(u"path"_s, dir.filePath(u"forms"_s) + u'/');
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(u"data"_s)));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));
    // The yardsticks are programs of their own that link Qt Widgets only, so they load none of the
    // editor's libraries.
    const QString folder = QCoreApplication::applicationDirPath() + u'/';
    const struct
    {
        QString caption;
        QString program;
        QStringList arguments;
    } runs[] = {
        {u"empty window"_s, folder + u"velmora-trivial-window"_s, {u"--first-paint"_s}},
        {u"stock widgets"_s, folder + u"velmora-yardstick-window"_s, {}},
        {u"editor, 2000 forms in the folder"_s,
         QCoreApplication::applicationFilePath(),
         {u"--first-paint"_s, dir.path()}},
    };
    constexpr int Empty = 0;
    constexpr int Yardstick = 1;
    constexpr int Editor = 2;
    ChildTimes times[3];
    for (int i = 0; i < 3; ++i) {
        ChildTimes warmUp; // the editor registers the file type once
        RunChild(runs[i].program, runs[i].arguments, warmUp);
    }
    // Taken in turns, so a busy machine weighs on all alike.
    constexpr int Runs = 21;
    for (int run = 0; run < Runs; ++run) {
        for (int i = 0; i < 3; ++i)
            RunChild(runs[i].program, runs[i].arguments, times[i]);
    }
    std::printf("start-up to the first painted window, process start to exit, median of %d runs:\n", Runs);
    for (int i = 0; i < 3; ++i) {
        std::printf("  %-34s wall %6.1f ms, cpu %6.1f ms\n", qPrintable(runs[i].caption + u':'),
                    Median(times[i].wall), Median(times[i].cpu));
    }
    for (const int against : {Yardstick, Empty}) {
        std::printf("  ratio editor / %-19s wall %6.2f,    cpu %6.2f\n",
                    qPrintable(runs[against].caption + u':'),
                    Median(times[Editor].wall) / Median(times[against].wall),
                    Median(times[Editor].cpu) / Median(times[against].cpu));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], "--first-paint") == 0)
        return ShowUntilFirstPaint(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc >= 2 && qstrcmp(argv[1], "--startup") == 0)
        return CompareStartUps(argc, argv);

    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString forms = dir.filePath(u"forms"_s);
    FillFormFolder(forms);
    SettingsStore settings(dir.filePath(u"vek.ini"_s));
    settings.writeSetting(u"path"_s, forms + u'/');
    WidgetPrompter prompter;
    SystemClock clock;

    std::vector<double> startups;
    std::unique_ptr<MainWindow> window;
    for (int run = 0; run < 7; ++run) {
        window.reset();
        QElapsedTimer timer;
        timer.start();
        window = std::make_unique<MainWindow>(EditorEnvironment{settings, prompter, clock, dir.path(), {}});
        window->show();
        window->repaint();
        startups.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("start-up to the window shown, 2000 forms in the folder: first %.1f ms, median %.1f ms "
                "(%zu runs, %lld forms listed)\n",
                startups.front(), Median(startups), startups.size(),
                static_cast<long long>(window->formFiles().size()));

    std::vector<double> loads[2];
    const QStringList files = window->formFiles();
    for (int run = 0; run < 200; ++run) {
        const QString &file = files[run % 40];
        const bool withPhoto = QFile::exists(file.chopped(4) + u".pic"_s);
        QElapsedTimer timer;
        timer.start();
        window->openFolderForm(file);
        window->sheetView().viewport()->repaint();
        loads[withPhoto].push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("load of a form of the folder into the visible sheet, no photo: median %.2f ms\n",
                Median(loads[0]));
    std::printf("load of a form of the folder into the visible sheet, with photo: median %.2f ms\n",
                Median(loads[1]));
    window.reset();
    BenchFormChooser();
    BenchSelectionDialog();
    return 0;
}
