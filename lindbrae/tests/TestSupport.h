// Shared by the tests of the static library: one QApplication (offscreen, software Qt Quick),
// the module object the library reaches through getModuleInstance, and small record helpers.
#pragma once

#include "lindbrae/LindbraeMessages.h"
#include "lindbrae/module/LindbraeModule.h"

#include <QApplication>
#include <QString>

#include <cstring>
#include <memory>

inline QApplication* ensureApplication()
{
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return app;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    static int argc = 1;
    static char name[] = "lindbrae_tests";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process (Qt Quick must outlive static destruction order).
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// The module object of these tests: services built, no bus (every send answers -1).
CLindbraeModule& testModule();

inline TNewsTitleData makeNews(int id, int64_t time, const QString& title, const QString& text = QString())
{
    TNewsTitleData record;
    std::memset(&record, 0, sizeof(record));
    record.id = id;
    record.time = time;
    std::memcpy(record.title, title.utf16(), size_t(std::min<qsizetype>(title.size(), 1023)) * 2);
    std::memcpy(record.text, text.utf16(), size_t(std::min<qsizetype>(text.size(), 254)) * 2);
    return record;
}

template <class T>
T rawAt(const void* base, size_t offset)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(base) + offset, sizeof(T));
    return value;
}
