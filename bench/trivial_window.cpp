// The yardstick of the editor's start-up: a trivial Qt window with a menu bar, linking Qt Widgets
// only, timed as velmora-gui-bench times the editor (construction to the first painted window).
// With --first-paint it shows the window once and exits at its first paint, for velmora-gui-bench
// --startup to time as a whole process.
// Run: build/bench/velmora-trivial-window
#include "FirstPaint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace velmora;

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--first-paint") == 0) {
        QMainWindow window;
        window.menuBar()->addMenu(u"文件"_s)->addAction(u"退出"_s);
        window.resize(1115, 761);
        FirstPaint firstPaint;
        window.installEventFilter(&firstPaint);
        window.show();
        return app.exec();
    }
    std::vector<double> startups;
    std::unique_ptr<QMainWindow> window;
    for (int run = 0; run < 7; ++run) {
        window.reset();
        QElapsedTimer timer;
        timer.start();
        window = std::make_unique<QMainWindow>();
        window->resize(1115, 761);
        for (const QString &title : {u"文件 "_s, u"编辑"_s, u"帮助"_s})
            window->menuBar()->addMenu(title)->addAction(title);
        window->show();
        window->repaint();
        startups.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double first = startups.front();
    std::sort(startups.begin(), startups.end());
    std::printf(
        "start-up to the window shown, a trivial window with a menu bar: first %.1f ms, median %.1f ms "
        "(%zu runs)\n",
        first, startups[startups.size() / 2], startups.size());
    return 0;
}
