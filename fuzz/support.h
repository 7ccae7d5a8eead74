// What several fuzz targets share: folders in memory and the application object.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include <cstdlib>

namespace fuzz {

// A template for QTemporaryDir in memory (a tmpfs) where there is one: targets that write files
// for every input run many times faster there.
inline QString memoryFolder()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return base + QStringLiteral("/quill-fuzz-XXXXXX");
}

// The widget application of the targets that make windows, drawn nowhere.
inline QApplication& widgetApp()
{
    static int argc = 1;
    static char name[] = "quill_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (!std::getenv("QT_QUICK_BACKEND"))
            setenv("QT_QUICK_BACKEND", "software", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

} // namespace fuzz
