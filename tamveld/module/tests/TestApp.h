// One QApplication for the module tests (offscreen, software Qt Quick).
#pragma once

#include <QApplication>

inline QApplication* ensureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    static int argc = 1;
    static char name[] = "tamveld_module_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroying it among the static objects at exit would run
    // after parts of Qt Quick are gone.
    static QApplication* app = new QApplication(argc, argv);
    return app;
}
