// The module base: which messages it answers itself, which reach the module's own dispatcher,
// events, properties, services and the information block.
#include "common_data/Module.h"
#include "common_data/FileReports.h"
#include "common_data/SharedHelpers.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Tests drive `CModule::ReceiveMessage` with a module that records what reaches its own
// dispatcher, its events and its service rebuilds. Recording services stand in for the property
// and level services, so each test can tell which service answered and with what value. Other
// tests check the defaults and limits of the information block, what happens without a bus, the
// main-window flag, and what `MSG_START` takes from a core that answers only the time-offset
// request. The last test attaches modules to a core log recorder and follows where
// `Common::reportFile` output goes, and how a process-wide hook set through
// `Common::setFileReport` changes that.
class RecordingService : public BaseModuleProvider {
public:
    explicit RecordingService(int answer = 7) : m_answer(answer) {}
    // Records each id before it throws or answers, so the id is kept even when the call fails. The
    // fixed answer shows which service a message went to.
    int ReceiveMessage(int id, FX_WPARAM, FX_LPARAM) override
    {
        ids.push_back(id);
        if (throwOnReceive)
            throw std::runtime_error("service failed");
        return m_answer;
    }
    std::vector<int> ids;
    bool throwOnReceive = false;

private:
    int m_answer;
};

// `FillModuleInfo` must be called explicitly for the name and information to be set. The
// dispatcher answers 5 and throws on 9999. `OnEvent` records only the event code.
class TestModule : public CModule {
public:
    void FillModuleInfo() override
    {
        SetModuleName(QStringLiteral("TestModule"));
        SetInfo("Test.Module", "Module under test", 2, 5, 5, 3);
    }
    void CreateServices(bool first) override { createCalls.push_back(first); }
    int ProcessMessage(intptr_t, int id, FX_WPARAM, FX_LPARAM) override
    {
        dispatched.push_back(id);
        if (id == 9999)
            throw std::logic_error("own dispatcher failed");
        return 5;
    }
    int OnEvent(const FXEvent* event) override
    {
        // The unary plus promotes the code to `int` before it is stored.
        events.push_back(+event->code);
        return 0;
    }
    void UseContext(const char* context) { SetTranslationContext(context); }

    std::vector<int> dispatched;
    std::vector<int> events;
    std::vector<bool> createCalls;
};

TEST(ModuleBase, WhichMessagesReachTheModulesOwnDispatcher)
{
    TestModule module;
    module.FillModuleInfo();
    PropertyRequest request {0, 0, 0};
    LanguageChangeRecord language {1, 0};
    FXEvent event {};
    struct Case {
        int id;
        intptr_t first;
        bool reachesDispatcher;
    };
    const Case cases[] = {
        {MSG_START, 0, false},
        {MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), false},
        {MSG_LANGUAGE_CHANGED, reinterpret_cast<intptr_t>(&language), false},
        {MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), false},
        {MSG_SET_PROPERTY, reinterpret_cast<intptr_t>(&request), false},
        {MSG_SERIALIZE_PROPERTIES, 0, false},
        {MSG_GET_PROPERTY_CONTAINER, 0, false},
        {MSG_VALIDATE_PROPERTIES, 0, false},
        {MSG_APPLY_PROPERTIES, 0, false},
        {MSG_RECREATE_SERVICES, 0, false},
        {MSG_LEVEL_CHANGED, 0, true},
        {MSG_MAIN_WINDOW_CREATED, 0, true},
        {MSG_MAIN_WINDOW_CLOSING, 0, true},
        {MSG_STOP, 0, true},
        {MSG_REGISTER_COMPONENTS, 0, true},
        {4022, 0, true},
    };
    // Each case clears the record and sends one message. The test then compares whether the
    // dispatcher saw anything with the expected route.
    for (const Case& c : cases) {
        module.dispatched.clear();
        module.ReceiveMessage(0, c.id, c.first, 0);
        EXPECT_EQ(!module.dispatched.empty(), c.reachesDispatcher) << c.id;
    }
    EXPECT_EQ(module.createCalls, std::vector<bool> {false}); // 3588 rebuilt the services
}

TEST(ModuleBase, LevelChangeGoesToTheLevelsServiceFirst)
{
    TestModule module;
    auto levels = std::make_shared<RecordingService>();
    module.RegisterService(SERVICE_LEVELS, levels);
    // The level service receives the message first, but the value returned is the dispatcher's 5,
    // not the service's 7.
    EXPECT_EQ(module.ReceiveMessage(0, MSG_LEVEL_CHANGED, 1, 2), 5);
    EXPECT_EQ(levels->ids, std::vector<int> {MSG_LEVEL_CHANGED});
    EXPECT_EQ(module.dispatched, std::vector<int> {MSG_LEVEL_CHANGED});
}

TEST(ModuleBase, PropertyRequestsByKind)
{
    TestModule module;
    PropertyRequest request {1, 2, 0};
    EXPECT_EQ(module.ReceiveMessage(0, MSG_GET_PROPERTY, 0, 0), 1);                                   // null record
    EXPECT_EQ(module.ReceiveMessage(0, MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), 0), 1); // no service
    auto properties = std::make_shared<RecordingService>(7);
    auto levels = std::make_shared<RecordingService>(8);
    module.RegisterService(SERVICE_PROPERTIES, properties);
    module.RegisterService(SERVICE_LEVELS, levels);
    EXPECT_EQ(module.ReceiveMessage(0, MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), 0), 7);
    request.kind = 1;
    // A set request of the first kind goes to the level service (8). A request of the second kind
    // is answered with 0 by neither service, so each service's count stays at 1.
    EXPECT_EQ(module.ReceiveMessage(0, MSG_SET_PROPERTY, reinterpret_cast<intptr_t>(&request), 0), 8);
    request.kind = 2;
    EXPECT_EQ(module.ReceiveMessage(0, MSG_SET_PROPERTY, reinterpret_cast<intptr_t>(&request), 0), 0);
    EXPECT_EQ(properties->ids.size(), 1u);
    EXPECT_EQ(levels->ids.size(), 1u);
    EXPECT_EQ(module.ReceiveMessage(0, MSG_VALIDATE_PROPERTIES, 0, 0), 0);
    // A later registration under the same key replaces the earlier service.
    auto replacement = std::make_shared<RecordingService>(9);
    module.RegisterService(SERVICE_PROPERTIES, replacement);
    EXPECT_EQ(module.ReceiveMessage(0, MSG_APPLY_PROPERTIES, 0, 0), 9);
    module.UnregisterService(SERVICE_PROPERTIES);
    // Once unregistered, the property service is missed just as if it had never been registered,
    // and the answer is 1.
    EXPECT_EQ(module.ReceiveMessage(0, MSG_SERIALIZE_PROPERTIES, 0, 0), 1);
}

TEST(ModuleBase, EventsReachOnEventOnlyForTheModulesIdentity)
{
    TestModule module;
    FXEvent event {};
    event.code = 1001;
    EXPECT_EQ(module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0), 0); // identity 0 = unregistered
    event.identity = 0x1234;
    // An event that names another identity returns 1 and does not reach `OnEvent`. That is why
    // only the calls before and after it appear in `events`.
    EXPECT_EQ(module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0), 1);
    module.SetIdentity(0x1234);
    EXPECT_EQ(module.ReceiveMessage(0, MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0), 0);
    EXPECT_EQ(module.events, (std::vector<int> {1001, 1001}));
    // A null event and a null language record are each answered with 1.
    EXPECT_EQ(module.ReceiveMessage(0, MSG_EVENT_NOTIFY, 0, 0), 1);
    EXPECT_EQ(module.ReceiveMessage(0, MSG_LANGUAGE_CHANGED, 0, 0), 1);
}

TEST(ModuleBase, ExceptionsOfTheBaseAreRethrownAndThoseOfTheDispatcherPassThrough)
{
    TestModule module;
    auto properties = std::make_shared<RecordingService>();
    properties->throwOnReceive = true;
    module.RegisterService(SERVICE_PROPERTIES, properties);
    // An exception thrown by a service reaches the caller with its own type, and so does one
    // thrown by the dispatcher.
    EXPECT_THROW(module.ReceiveMessage(0, MSG_APPLY_PROPERTIES, 0, 0), std::runtime_error);
    EXPECT_THROW(module.ReceiveMessage(0, 9999, 0, 0), std::logic_error);
}

TEST(ModuleBase, InformationBlockAndBusWithoutCallback)
{
    TestModule module;
    ModuleInfo fresh {};
    module.GetModuleInfo(&fresh);
    // Without `FillModuleInfo`, the block holds the defaults, and a null block returns 0.
    EXPECT_STREQ(fresh.m_description, "Noname module");
    EXPECT_EQ(+fresh.m_interfaceVersion, 7);
    EXPECT_EQ(+fresh.m_build, 20);
    EXPECT_EQ(module.GetModuleInfo(nullptr), 0);

    module.FillModuleInfo();
    module.UseContext("CTranslateMessageStore"); // 22 characters: its first 20, no terminator
    ModuleInfo info {};
    // Filling the block with 0x55 makes any byte that is not written visible. `EXPECT_STREQ` on
    // the code then also proves that its terminator was written.
    std::memset(&info, 0x55, sizeof(info));
    module.GetModuleInfo(&info);
    EXPECT_STREQ(info.m_code, "Test.Module");
    EXPECT_EQ(+info.m_interfaceVersion, 2);
    // The context is copied to at most 20 characters with no terminator, so only those 20 bytes
    // are compared.
    EXPECT_EQ(std::string(info.m_translationContext, 20), "CTranslateMessageSto");
    EXPECT_EQ(+info.m_build, 3);

    // Without `Attach`, sending returns -1, and both the lookup and the registration return 0.
    EXPECT_EQ(module.SendBusMessage(1, 3000, 0, 0), -1);
    EXPECT_EQ(module.FindModule(QStringLiteral("DEALING"), QString(), QString()), 0);
    EXPECT_EQ(module.RegisterComponent("X", "QUILLMAR", "x"), 0);
}

TEST(ModuleBase, MainWindowFlagFollowsCreatedAndClosing)
{
    TestModule module;
    EXPECT_FALSE(module.HasMainWindow());
    module.ReceiveMessage(0, MSG_MAIN_WINDOW_CREATED, 0, 0);
    EXPECT_TRUE(module.HasMainWindow());
    module.ReceiveMessage(0, MSG_MAIN_WINDOW_CLOSING, 0, 0);
    EXPECT_FALSE(module.HasMainWindow());
}

int g_offsetCalls = 0;
// Writes 7200 into the `int32_t` that the offset request points to and refuses every other request
// with 1.
int fakeCore(intptr_t, int id, intptr_t first, intptr_t)
{
    if (id == MSG_GET_SERVER_TIME_OFFSET) {
        ++g_offsetCalls;
        *reinterpret_cast<int32_t*>(first) = 7200;
        return 0;
    }
    return 1; // the date formatter is refused
}

TEST(ModuleBase, StartTakesTheOffsetAndAFormatterFromTheCore)
{
    TestModule module;
    module.Attach(fakeCore, 1, 2);
    EXPECT_EQ(module.ReceiveMessage(0, MSG_START, 0, 0), 0);
    EXPECT_EQ(module.GetServerTimeOffset(), 7200);
    // A formatter is present even though the core refused one, and it formats to an empty string.
    ASSERT_NE(module.GetDateTimeFormatter(), nullptr);
    EXPECT_TRUE(module.GetDateTimeFormatter()->FormatDateTime(QDateTime::currentDateTime(), QStringLiteral("hh")).isEmpty());
    EXPECT_EQ(module.Translate("ma0001"), QStringLiteral("ma0001")); // no translation service: the key
}

} // namespace

namespace {
// The function-local static exists before its first use, from whichever function calls first.
std::vector<std::pair<std::string, std::string>>& coreLogLines()
{
    static std::vector<std::pair<std::string, std::string>> lines;
    return lines;
}
// Keeps only log writes with a non-null record that are sent to target 0x10, stored as a pair of
// message and category.
int recordCoreLog(intptr_t target, int id, intptr_t first, intptr_t)
{
    if (target == 0x10 && id == MSG_WRITE_CORE_LOG && first) {
        const auto* record = reinterpret_cast<const CoreLogRecord*>(first);
        coreLogLines().emplace_back(record->message, record->category);
    }
    return 0;
}
} // namespace

// A file the module reads itself and finds damaged is named in the core log (3129), once per
// thing said about it; the report goes nowhere once the module is gone, and a report that the
// process installed before the module is left in place.
TEST(ModuleBase, FileReportsOfTheLibraryReachTheCoreLog)
{
    // Clears any process-wide hook, so the module installs its own one.
    Common::setFileReport({});
    coreLogLines().clear();
    {
        TestModule module;
        module.Attach(&recordCoreLog, 0x10, 0x20);
        Common::reportFile(QStringLiteral("/data/ACC/logins.rdd"), QStringLiteral("unreadable, left as it is: line 3"));
        // The repeated report of the same path and text is logged only once.
        Common::reportFile(QStringLiteral("/data/ACC/logins.rdd"), QStringLiteral("unreadable, left as it is: line 3"));
        Common::reportFile(QStringLiteral("/data/HighlightProperties.rdd"), QStringLiteral("unreadable: binary"));
        // A second Initialize takes the new core.
        module.Attach(&recordCoreLog, 0x10, 0x21);
        // After the second `Attach`, this report repeats one already logged and is not logged
        // again. So the expected list stays at two lines.
        Common::reportFile(QStringLiteral("/data/HighlightProperties.rdd"), QStringLiteral("unreadable: binary"));
    }
    // The module has been destroyed by now, so this report does not reach the log.
    Common::reportFile(QStringLiteral("/data/after.rdd"), QStringLiteral("unreadable"));
    const std::vector<std::pair<std::string, std::string>> expected {
        {"/data/ACC/logins.rdd: unreadable, left as it is: line 3", "files"},
        {"/data/HighlightProperties.rdd: unreadable: binary", "files"},
    };
    EXPECT_EQ(coreLogLines(), expected);

    // The next module of the process takes the hook over from the one that is gone.
    coreLogLines().clear();
    {
        TestModule next;
        next.Attach(&recordCoreLog, 0x10, 0x22);
        Common::reportFile(QStringLiteral("/data/next.rdd"), QStringLiteral("unreadable"));
    }
    EXPECT_EQ(coreLogLines(), (std::vector<std::pair<std::string, std::string>> {{"/data/next.rdd: unreadable", "files"}}));

    QStringList own;
    // A hook installed by the process first takes the reports, and the module does not replace it,
    // so the core log stays empty.
    Common::setFileReport([&](const QString& path, const QString&) { own << path; });
    coreLogLines().clear();
    {
        TestModule module;
        module.Attach(&recordCoreLog, 0x10, 0x20);
        Common::reportFile(QStringLiteral("/data/x.rdd"), QStringLiteral("unreadable"));
    }
    EXPECT_EQ(own, QStringList {QStringLiteral("/data/x.rdd")});
    EXPECT_TRUE(coreLogLines().empty());
    // Resets the hook so that later tests start without it.
    Common::setFileReport({});
}
