/*
 * Builds a complete MainWindow for a test inside a temporary folder. The window gets its own
 * settings file, program folder and forms folder, seeded with the sample forms. It is wired to a
 * FakePrompter and a clock fixed on Today. The menu helpers rebuild the file menu as opening it
 * would, then read its items or checks, or trigger one.
 */
#pragma once

#include "FakePrompter.h"
#include "TestFiles.h"

#include "app/Clock.h"
#include "app/SettingsStore.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <memory>

namespace velmora {

using namespace Qt::StringLiterals;

// Baked in at compile time from VELMORA_SAMPLES_DIR.
inline const QString Samples = QStringLiteral(VELMORA_SAMPLES_DIR);
inline const QDate Today(2024, 6, 30);

// A window on its own settings file, program folder and storage folder of sample forms.
struct Editor
{
    // Declared first, so it is created first and destroyed last. The window is destroyed first,
    // before the settings, prompter and clock it refers to.
    NativeTemporaryDir dir;
    std::unique_ptr<SettingsStore> settings;
    FakePrompter prompter;
    FixedClock clock{Today};
    std::unique_ptr<MainWindow> window;

    QString forms() const { return dir.filePath(u"forms"_s); }
    QString program() const { return dir.filePath(u"program"_s); }

    explicit Editor(QStringList arguments = {}, bool withSamples = true)
    {
        QDir(dir.path()).mkpath(u"forms"_s);
        QDir(dir.path()).mkpath(u"program"_s);
        settings = std::make_unique<SettingsStore>(dir.filePath(u"vek.ini"_s));
        if (withSamples) {
            for (const QString &name : QDir(Samples).entryList(QDir::Files))
                QFile::copy(Samples + u'/' + name, forms() + u'/' + name);
            // The stored folder ends with '/', so file names can be appended directly.
            settings->writeSetting(u"path"_s, forms() + u'/');
        }
        // Tests write "FORMS" in arguments, and it becomes the real forms folder before the window
        // sees them.
        arguments.replaceInStrings(u"FORMS"_s, forms());
        window =
            std::make_unique<MainWindow>(EditorEnvironment{*settings, prompter, clock, program(), arguments});
        window->show();
    }

    FormSheet &sheet() { return window->form().sheet(); }
    QAction *action(const QString &name) { return window->findChild<QAction *>(name); }
    // The file menu's items, made as when the user opens the menu.
    QList<QAction *> menuActions() const
    {
        // Emitting aboutToShow lets the menu rebuild its items, so each call reads them fresh.
        Q_EMIT window->fileMenu()->aboutToShow();
        return window->fileMenu()->actions();
    }
    QStringList menuItems() const
    {
        QStringList items;
        for (QAction *item : menuActions())
            items.append(QFileInfo(item->data().toString()).fileName());
        return items;
    }
    QList<bool> menuChecks() const
    {
        QList<bool> checks;
        for (QAction *item : menuActions())
            checks.append(item->isChecked());
        return checks;
    }
    // The index refers to the menu as rebuilt by this very call.
    void clickMenuItem(int index) { menuActions()[index]->trigger(); }
};

} // namespace velmora
