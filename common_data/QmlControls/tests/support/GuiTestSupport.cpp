#include "common_data/QmlControls/tests/support/GuiTestSupport.h"

#include "common_data/CoreMessages.h"
#include "common_data/GuiControls/CoreQueries.h"
#include "common_data/SharedHelpers.h"
#include "common_data/QmlControls/ContextObjects.h"
#include "common_data/QmlControls/QmlTypes.h"
#include "common_data/fonts/FontManager.h"
#include "common_data/fonts/FontModel.h"

#include <QCoreApplication>
#include <QThread>
#include <QElapsedTimer>
#include <QApplication>
#include <QMutex>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>

namespace GuiTest {

namespace {

// The only two targets StandInCore answers: core messages go to kCoreHandle, and kMainWindowHandle
// is what a component lookup hands out and what the game-mode query is sent to.
constexpr intptr_t kCoreHandle = 0x100;
constexpr intptr_t kMainWindowHandle = 0x200;

// Qt may call the message handler from any thread, so every access to g_warnings holds this lock.
QMutex g_messagesLock;
QStringList g_warnings;

// Every message is echoed to stderr, but only warnings, critical and fatal messages are recorded
// for the fixture to check.
void MessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    // What the offscreen platform says whenever a popup menu opens: a limit of the platform
    // plugin, not of the code under test.
    if (message == QLatin1String("This plugin does not support raise()") ||
        message == QLatin1String("This plugin does not support grabbing the keyboard") ||
        message == QLatin1String("This plugin does not support grabbing the mouse"))
        return;
    QMutexLocker lock(&g_messagesLock);
    g_warnings.append(message);
}

void WriteUtf16(char16_t* field, size_t units, const QString& text)
{
    copyQStringToUtf16Bounded(field, units, text);
}

// Answers -1 for any other target, and for the main window on anything but the game-mode query;
// unknown core ids answer 0 and a null buffer answers 1.
int StandInCore(intptr_t target, int id, intptr_t first, intptr_t second)
{
    CoreState& core = Module().core;
    if (target == kMainWindowHandle && id == Gui::MSG_GUI_GET_GAME_MODE_INFO) {
        auto* info = reinterpret_cast<Gui::GuiGameModeInfo*>(first);
        if (!info)
            return 1;
        info->on = core.gameMode ? 1 : 0;
        // The title is written only in game mode, bounded to 1024 units with a terminator.
        if (core.gameMode)
            WriteUtf16(info->title, 1024, core.gameModeTitle);
        return 0;
    }
    if (target != kCoreHandle)
        return -1;
    switch (id) {
    case MSG_GET_LANGUAGE_COUNT:
        if (!first)
            return 1;
        *reinterpret_cast<int32_t*>(first) = static_cast<int32_t>(core.languages.size());
        return 0;
    case MSG_GET_LANGUAGES: {
        auto* request = reinterpret_cast<LanguageListRequest*>(first);
        if (!request)
            return 1;
        int32_t filled = 0;
        // Fills at most request->count records and writes back how many it filled: three languages
        // and a count of 2 give two records and a count of 2. With currentLanguage -1, no record
        // is marked current.
        for (int i = 0; i < core.languages.size() && filled < request->count; ++i, ++filled) {
            LanguageRecord& record = request->records[filled];
            copyCString(record.name, sizeof(record.name), core.languages[i].toLocal8Bit().constData());
            record.current = i == core.currentLanguage ? 1 : 0;
        }
        request->count = filled;
        return 0;
    }
    case MSG_GET_CUSTOMIZATION_CONTACTS:
        // With answersProduct off, the core refuses with -1 and writes nothing.
        if (!core.answersProduct)
            return -1;
        // The product name field is addressed through its byte offset, and the bounded copy writes
        // it byte by byte.
        WriteUtf16(reinterpret_cast<char16_t*>(reinterpret_cast<char*>(first) + offsetof(CustomizationContacts, productName)),
                   sizeof(CustomizationContacts::productName) / sizeof(char16_t), core.productName);
        return 0;
    case MSG_FIND_COMPONENTS: {
        auto* query = reinterpret_cast<ComponentQuery*>(first);
        // Without a main window, or for any interface but the main window's, the query answers
        // with zero handles; otherwise it answers with the one main-window handle.
        if (!core.hasMainWindow || std::strcmp(query->id.interfaceName, MAIN_WINDOW_INTERFACE) != 0) {
            query->count = 0;
            return 0;
        }
        query->handles[0] = kMainWindowHandle;
        query->count = 1;
        return 0;
    }
    default:
        return 0;
    }
}

} // namespace

QString StandInTranslator::TranslateText(const QString& key, const QString& comment)
{
    // Every comment is kept for tests to inspect, and a key missing from texts comes back
    // unchanged.
    comments.append(comment);
    return texts.value(key, key);
}

void TestModule::FillModuleInfo()
{
    SetModuleName(QStringLiteral("GuiTestModule"));
    SetInfo("Test.Gui module", "Module object of the GUI tests", 2, 5, 5, 1);
}

void TestModule::CreateServices(bool first)
{
    // Services are made only on the first call; later calls keep the existing ones.
    if (!first)
        return;
    translator = std::make_shared<StandInTranslator>();
    RegisterService(SERVICE_TRANSLATE, translator);
    RegisterService(SERVICE_TRANSLATE_MODEL, std::make_shared<Model::TranslateModel>());
    RegisterService(SERVICE_FONTS, font::CreateManager());
    RegisterService(SERVICE_FONT_MODEL, std::make_shared<Model::FontModel>());
}

TestModule& Module()
{
    // Built once, on the first call, and never deleted, so the module outlives every test; its
    // info is filled before anyone can see it.
    static TestModule* module = [] {
        auto* created = new TestModule();
        created->FillModuleInfo();
        return created;
    }();
    return *module;
}

void ResetModule()
{
    TestModule& module = Module();
    // The old services are unregistered first so that CreateServices(true) can register fresh
    // ones, including a new translator with empty tables.
    for (int key : {SERVICE_TRANSLATE, SERVICE_TRANSLATE_MODEL, SERVICE_FONTS, SERVICE_FONT_MODEL})
        module.UnregisterService(key);
    module.core = CoreState();
    module.Attach(&StandInCore, kCoreHandle, 0x300);
    module.CreateServices(true);
}

void EnsureApplication()
{
    // Once an application exists, nothing here runs again, so the environment, handler and style
    // are set only once per process.
    if (qApp)
        return;
    // These must be set before the QApplication is constructed, since the platform plugin and the
    // Quick backend are chosen then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qInstallMessageHandler(MessageHandler);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // They are static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "gui_test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends.
    new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Gui::RegisterQmlTypes();
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    // done() is checked before the clock, so a condition that already holds succeeds even with a
    // zero timeout. Each turn processes events for up to 20 ms and then sleeps 5 ms.
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QStringList TakeWarnings()
{
    QMutexLocker lock(&g_messagesLock);
    // The list is copied and cleared under one lock, so a message arriving meanwhile lands either
    // in this batch or in the next one.
    QStringList taken = g_warnings;
    g_warnings.clear();
    return taken;
}

void GuiFixture::SetUp()
{
    EnsureApplication();
    ResetModule();
    // Drops warnings produced by setup itself or left by an earlier test.
    TakeWarnings();
}

void GuiFixture::TearDown()
{
    const QStringList warnings = TakeWarnings();
    // On failure, the unexpected warnings are printed one per line.
    EXPECT_TRUE(warnings.isEmpty()) << "warnings: " << warnings.join(QLatin1Char('\n')).toStdString();
}

QStringList GuiFixture::ExpectWarnings()
{
    return TakeWarnings();
}

} // namespace GuiTest

// The GUI code reaches its module through this function, as in every module.
CModule* getModuleInstance()
{
    return &GuiTest::Module();
}
