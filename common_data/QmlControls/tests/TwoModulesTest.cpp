// Two modules, each with its own copy of the GUI library, load their QML forms into one process
// through the core. The QML types are registered once per process, by the first copy that asks;
// every other module's forms get that copy's classes. These tests show that both modules' forms
// load without a warning in either order, that the items work for the module that did not
// register them, and that the items stay valid when the registering module's library is unloaded
// first, as the core does at shutdown.
//
// Registration is process-wide and never undone, so each case needs a process of its own, which
// CTest gives it; a case run after another in the same process is skipped.
#include "modules/QmlFixtureModule.h"

#include "terminal/core/Core.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QMutex>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <QStyleFactory>
#include <QtQml/qqml.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Report {
    std::string module;
    std::string event;
    std::string detail;
};

std::vector<Report> g_reports;
QMutex g_warningsLock;
QStringList g_warnings;

void RecordReport(const char* module, const char* event, const char* detail)
{
    g_reports.push_back({module, event, detail});
}

void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    QMutexLocker lock(&g_warningsLock);
    g_warnings.append(message);
}

void EnsureApplication()
{
    if (qApp)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qInstallMessageHandler(MessageHandler);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    static int argc = 1;
    static char name[] = "gui_modules_test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends, beyond every module.
    new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

bool AnyTypeRegistered()
{
    return qmlTypeId("QStyleItem", 1, 0, "QStyleItem") != -1 || qmlTypeId("FxComponent", 1, 0, "QmlIntValidator") != -1
        || qmlTypeId("RangeModel", 1, 0, "RangeModel") != -1 || qmlTypeId("WheelArea", 1, 0, "WheelArea") != -1;
}

bool AllTypesRegistered()
{
    return qmlTypeId("QStyleItem", 1, 0, "QStyleItem") != -1 && qmlTypeId("FxComponent", 1, 0, "QmlIntValidator") != -1
        && qmlTypeId("FxComponent", 1, 0, "FontModel") != -1 && qmlTypeId("RangeModel", 1, 0, "RangeModel") != -1
        && qmlTypeId("WheelArea", 1, 0, "WheelArea") != -1;
}

enum Which { A = 0, B = 1 };

const char* Name(Which module)
{
    return module == A ? "QmlFormModuleA" : "QmlFormModuleB";
}

class TwoModulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        if (AnyTypeRegistered())
            GTEST_SKIP() << "the QML types are registered already: this case needs a process of its own";
        g_reports.clear();
        core = std::make_unique<CCore>();
        for (Which module : {A, B}) {
            const QString path = QStringLiteral(QUILL_TEST_MODULE_DIR "/lib%1.so").arg(QLatin1String(Name(module)));
            ASSERT_EQ(core->Modules().LoadModule(path, nullptr), MODULE_LOADED) << Name(module);
        }
        core->InitializeModules(coreModuleCallback);
        for (Which module : {A, B})
            Send(module, QML_FIXTURE_SET_RECORDER, reinterpret_cast<intptr_t>(&RecordReport));
        TakeWarnings();
    }

    void TearDown() override
    {
        if (!core)
            return;
        for (int i = 0; i < core->Modules().Count(); ++i)
            core->Modules().At(i)->ReceiveMessage(0, QML_FIXTURE_CLOSE_FORM, 0, 0);
        core->StopModules();
        // Modules are unloaded together, in load order, as at shutdown.
        core->UnloadModules();
        core.reset();
        const QStringList warnings = TakeWarnings();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }

    int Send(Which module, int id, intptr_t first = 0)
    {
        return core->Modules().At(module)->ReceiveMessage(0, id, first, 0);
    }

    // Shows and uses the module's form; every report of a warning or failure fails the test.
    void ShowAndUse(Which module)
    {
        EXPECT_EQ(Send(module, QML_FIXTURE_SHOW_FORM), 0) << Name(module);
        EXPECT_EQ(Send(module, QML_FIXTURE_USE_FORM), 0) << Name(module);
        ExpectNoProblemReported();
    }

    void ExpectNoProblemReported()
    {
        for (const Report& report : g_reports)
            EXPECT_TRUE(report.event != "warning" && report.event != "failure")
                << report.module << " " << report.event << ": " << report.detail;
        g_reports.clear();
    }

    // Forms (Quick widgets) still alive in the process, shown or not.
    static int OpenForms()
    {
        int forms = 0;
        for (QWidget* widget : QApplication::allWidgets())
            forms += widget->inherits("QQuickWidget") ? 1 : 0;
        return forms;
    }

    // True when the module's form holds objects of its own copy of the classes.
    bool OwnsItemClass(Which module) { return Send(module, QML_FIXTURE_OWNS_ITEM_CLASS) == 1; }

    static QStringList TakeWarnings()
    {
        QMutexLocker lock(&g_warningsLock);
        QStringList taken = g_warnings;
        g_warnings.clear();
        return taken;
    }

    std::unique_ptr<CCore> core;
};

class TwoModulesOrderTest : public TwoModulesTest, public ::testing::WithParamInterface<Which> { };

TEST_P(TwoModulesOrderTest, BothFormsWorkAndTheFirstCopyOwnsTheTypes)
{
    const Which first = GetParam();
    const Which second = first == A ? B : A;
    ShowAndUse(first);
    EXPECT_TRUE(AllTypesRegistered());
    ShowAndUse(second);
    // Both forms alive at once, each still answering.
    EXPECT_EQ(Send(first, QML_FIXTURE_USE_FORM), 0);
    EXPECT_EQ(Send(second, QML_FIXTURE_USE_FORM), 0);
    ExpectNoProblemReported();
    // The second module's items are of the first module's classes: it can talk to them through
    // the meta-object system only, never through a cast to its own copy of the class.
    EXPECT_TRUE(OwnsItemClass(first));
    EXPECT_FALSE(OwnsItemClass(second));
}

INSTANTIATE_TEST_SUITE_P(Orders, TwoModulesOrderTest, ::testing::Values(A, B),
                         [](const ::testing::TestParamInfo<Which>& info) {
                             return std::string(info.param == A ? "AThenB" : "BThenA");
                         });

TEST_F(TwoModulesTest, RegistrationByOneModuleServesTheOthersForms)
{
    // A registers without showing anything; B's form then uses A's types.
    EXPECT_EQ(Send(A, QML_FIXTURE_REGISTER_TYPES), 0);
    EXPECT_TRUE(AllTypesRegistered());
    ShowAndUse(B);
    EXPECT_FALSE(OwnsItemClass(B));
    // B's own registration call comes later and changes nothing.
    EXPECT_EQ(Send(B, QML_FIXTURE_REGISTER_TYPES), 0);
    ShowAndUse(A);
    EXPECT_TRUE(OwnsItemClass(A));
    // B closes and reopens its form between A's uses.
    EXPECT_EQ(Send(B, QML_FIXTURE_CLOSE_FORM), 0);
    EXPECT_EQ(Send(A, QML_FIXTURE_USE_FORM), 0);
    ShowAndUse(B);
    EXPECT_FALSE(OwnsItemClass(B));
    ExpectNoProblemReported();
}

TEST_F(TwoModulesTest, FormsOutliveTheUnloadOfTheRegisteringModule)
{
    ShowAndUse(A);
    ShowAndUse(B);
    EXPECT_EQ(Send(A, QML_FIXTURE_CLOSE_FORM), 0);
    // The core unloads modules in load order: A goes first while B's form is still alive.
    core->StopModules();
    EXPECT_EQ(core->Modules().At(A)->Unload(), 0);
    // B's items, of A's classes, still paint and answer; B replaces its form and uses the new one.
    EXPECT_EQ(Send(B, QML_FIXTURE_USE_FORM), 0);
    ShowAndUse(B);
    EXPECT_EQ(Send(B, QML_FIXTURE_CLOSE_FORM), 0);
    ExpectNoProblemReported();
}

TEST_F(TwoModulesTest, ShutdownWithFormsStillOpen)
{
    // Each module's form goes with its library: B's items, of A's classes, are deleted after the
    // core has unloaded A.
    ShowAndUse(A);
    ShowAndUse(B);
    ASSERT_EQ(OpenForms(), 2);
    core->StopModules();
    core->UnloadModules();
    core.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(OpenForms(), 0) << "a form outlived its module";
    ExpectNoProblemReported();
    const QStringList warnings = TakeWarnings();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// B uses A's classes and holds A's library. B's library stays loaded past the core's unload until
// the process ends (a thread_local object with a destructor): B lets A's library go only then, at
// the process's end, and the process still ends cleanly, none of the libraries unmapped under the
// code that lets it go.
TEST_F(TwoModulesTest, AModuleKeptLoadedToTheProcessEndLetsTheProcessEndCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ShowAndUse(A);
            ShowAndUse(B);
            Send(A, QML_FIXTURE_CLOSE_FORM);
            Send(B, QML_FIXTURE_CLOSE_FORM);
            Send(B, QML_FIXTURE_KEEP_LOADED_TO_THE_END);
            core->StopModules();
            core->UnloadModules();
            core.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
