// Times the editor's start-up with a large storage folder and a load from the file menu.
// Run: QT_QPA_PLATFORM=offscreen build/bench/velmora-gui-bench
#include "app/Clock.h"
#include "app/MainWindow.h"
#include "app/Prompter.h"
#include "app/SettingsStore.h"
#include "sheet/SheetView.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString forms = dir.filePath(u"forms"_s);
    QDir().mkpath(forms);
    const QString sample = QStringLiteral(VELMORA_SAMPLES_DIR "/李明远");
    for (int i = 0; i < 2000; ++i) {
        const QString base = forms + u"/干部"_s + QString::number(i);
        QFile::copy(sample + u".lrm"_s, base + u".lrm"_s);
        if (i % 2 == 0)
            QFile::copy(sample + u".pic"_s, base + u".pic"_s);
    }
    SettingsStore settings(dir.filePath(u"vek.ini"_s));
    settings.WriteSetting(u"path"_s, forms + u'/');
    WidgetPrompter prompter;
    SystemClock clock;

    std::vector<double> startups;
    std::unique_ptr<MainWindow> window;
    for (int run = 0; run < 7; ++run) {
        window.reset();
        QElapsedTimer timer;
        timer.start();
        window = std::make_unique<MainWindow>(
            EditorEnvironment{settings, prompter, clock, dir.path(), {}});
        window->show();
        window->repaint();
        startups.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("start-up to the window shown, 2000 forms in the folder: first %.1f ms, median %.1f ms "
                "(%zu runs, %lld menu items)\n",
                startups.front(), Median(startups), startups.size(),
                static_cast<long long>(window->fileMenu()->actions().size()));

    std::vector<double> loads[2];
    const QList<QAction *> items = window->fileMenu()->actions();
    for (int run = 0; run < 200; ++run) {
        QAction *item = items[run % 40];
        const bool withPhoto = QFile::exists(item->data().toString().chopped(4) + u".pic"_s);
        QElapsedTimer timer;
        timer.start();
        item->trigger();
        window->sheetView().viewport()->repaint();
        loads[withPhoto].push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("load from the file menu into the visible sheet, no photo: median %.2f ms\n", Median(loads[0]));
    std::printf("load from the file menu into the visible sheet, with photo: median %.2f ms\n", Median(loads[1]));
    return 0;
}
