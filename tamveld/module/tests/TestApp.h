// One QApplication for the module tests (offscreen, software Qt Quick), a record of every Qt
// warning so that a test fails on any, and the module object the shared GUI code reaches through
// getModuleInstance.
#pragma once

#include <QApplication>
#include <QMutex>
#include <QStringList>

#include <cstdio>

class CModule;

// The module getModuleInstance answers in these tests; set by the fixtures, null by default.
CModule*& testModuleInstance();

inline QMutex& warningsLock()
{
    static QMutex lock;
    return lock;
}

inline QStringList& recordedWarnings()
{
    static QStringList warnings;
    return warnings;
}

// Warnings, critical and fatal messages since the last call.
inline QStringList takeWarnings()
{
    QMutexLocker lock(&warningsLock());
    QStringList taken;
    taken.swap(recordedWarnings());
    return taken;
}

inline void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    QMutexLocker lock(&warningsLock());
    recordedWarnings().append(message);
}

inline QApplication* ensureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qInstallMessageHandler(recordWarning);
    static int argc = 1;
    static char name[] = "tamveld_module_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroying it among the static objects at exit would run
    // after parts of Qt Quick are gone.
    static QApplication* app = new QApplication(argc, argv);
    // What the platform says while the application starts (a missing XDG_RUNTIME_DIR) is no
    // fault of the code under test.
    takeWarnings();
    return app;
}
