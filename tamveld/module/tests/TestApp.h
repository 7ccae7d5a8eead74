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
    static QApplication app(argc, argv);
    return &app;
}
