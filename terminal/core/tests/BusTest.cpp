// The bus seen from the modules: loading with its result codes, routing, broadcasts, relays,
// components and named events, with real module libraries loaded into the test.
#include "FixtureModule.h"

#include "common_data/SharedHelpers.h"
#include "terminal/core/Core.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One delivery as a fixture module reports it through the recorder: the module's name, the handle
// it was called with, and the message words.
struct Received {
    std::string module;
    intptr_t handle;
    int id;
    intptr_t first;
    intptr_t second;
};

// A global, because the fixtures get recordMessage as a plain function pointer with no context;
// every test clears it before it counts anything.
std::vector<Received> g_received;

// The fixtures call this for each message they receive once FIXTURE_SET_RECORDER has given them
// its address.
void recordMessage(const char* module, intptr_t handle, int id, intptr_t first, intptr_t second)
{
    g_received.push_back({module, handle, id, first, second});
}

QString fixturePath(const char* name)
{
    // For example, "FixtureA" becomes QUILL_FIXTURE_DIR "/libFixtureA.so"; a name with no built
    // library makes the load fail with MODULE_LIBRARY_NOT_LOADED.
    return QStringLiteral(QUILL_FIXTURE_DIR "/lib%1.so").arg(QLatin1String(name));
}

ComponentId makeId(const char* interfaceName, const char* provider, const char* name)
{
    // Zero-initialised first, so any field left empty is an empty string, which the core's queries
    // treat as a wildcard.
    ComponentId id {};
    copyCString(id.interfaceName, sizeof(id.interfaceName), interfaceName);
    copyCString(id.provider, sizeof(id.provider), provider);
    copyCString(id.name, sizeof(id.name), name);
    return id;
}

class BusTest : public ::testing::Test {
protected:
    // The order matters: both modules are loaded before initialisation; the recorder is set only
    // after Initialize; components are registered last; and the log is cleared so start-up traffic
    // is never counted.
    void SetUp() override
    {
        g_received.clear();
        core = std::make_unique<CCore>();
        ASSERT_EQ(core->Modules().LoadModule(fixturePath("FixtureA"), nullptr), MODULE_LOADED);
        ASSERT_EQ(core->Modules().LoadModule(fixturePath("FixtureB"), nullptr), MODULE_LOADED);
        core->InitializeModules(coreModuleCallback);
        for (int i = 0; i < core->Modules().Count(); ++i)
            core->Modules().At(i)->ReceiveMessage(0, FIXTURE_SET_RECORDER, reinterpret_cast<intptr_t>(&recordMessage), 0);
        core->RegisterModuleComponents(0, nullptr);
        g_received.clear();
    }

    void TearDown() override
    {
        // Modules are stopped before the core is destroyed, so their shutdown traffic still
        // reaches a live core.
        core->StopModules();
        core.reset();
    }

    int Send(intptr_t target, int id, intptr_t first = 0, intptr_t second = 0)
    {
        // Goes through the same callback the modules use, so every test drives the bus exactly as
        // a module would.
        return coreModuleCallback(target, id, first, second);
    }

    intptr_t Find(const char* interfaceName, const char* provider, const char* name, int32_t* count = nullptr)
    {
        // Room for eight handles; only the first is returned, and only when the find result is 0,
        // so "not found" shows as 0.
        intptr_t handles[8] {};
        ComponentQuery query {makeId(interfaceName, provider, name), 8, handles};
        const int result = Send(core->Handle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&query));
        if (count)
            *count = query.count;
        return result == 0 ? handles[0] : 0;
    }

    intptr_t Register(const char* interfaceName, const char* provider, const char* name, int moduleIndex = 0)
    {
        // The module reference is the CConnectedModule address, the value the core checks with
        // Contains; the preset 0x77 shows whether the core wrote the handle field at all.
        ComponentRegistration reg {makeId(interfaceName, provider, name),
                                   reinterpret_cast<intptr_t>(core->Modules().At(moduleIndex)), 0x77};
        EXPECT_EQ(Send(core->Handle(), MSG_REGISTER_COMPONENT, reinterpret_cast<intptr_t>(&reg)), 0);
        return reg.handle;
    }

    std::vector<std::string> ModulesThatGot(int id) const
    {
        // Names come back in delivery order, so comparisons check order as well as membership.
        std::vector<std::string> names;
        for (const auto& r : g_received)
            if (r.id == id)
                names.push_back(r.module);
        return names;
    }

    std::unique_ptr<CCore> core;
};

TEST(ModuleLoading, ResultCodesAndTheGoodModulesBesideThem)
{
    struct Case {
        const char* file;
        int expected;
    };
    // Only FixtureA, FixtureUnderscore and FixtureB load, so three modules remain, and the
    // underscore module sits at index 1 between the two good ones.
    const Case cases[] = {
        {"FixtureA", MODULE_LOADED},
        {"FixtureVersion7", MODULE_BAD_INTERFACE_VERSION},
        {"FixtureNoReceive", MODULE_NO_RECEIVE_MESSAGE},
        {"FixtureNoInitialize", MODULE_NO_INITIALIZE}, // ReceiveMessage is missing too: 4 wins
        {"FixtureNoInfo", MODULE_NO_GET_MODULE_INFO},
        {"FixtureUnderscore", MODULE_LOADED},
        {"DoesNotExist", MODULE_LIBRARY_NOT_LOADED},
        {"FixtureB", MODULE_LOADED},
    };
    g_received.clear();
    CCore core;
    for (const Case& c : cases)
        EXPECT_EQ(core.Modules().LoadModule(fixturePath(c.file), nullptr), c.expected) << c.file;
    ASSERT_EQ(core.Modules().Count(), 3);
    EXPECT_TRUE(QString::fromLatin1(core.Modules().At(0)->Info()->m_code) == QLatin1String("Test.FixtureA"));
    // "Test.Broken" is the code the underscore-only fixture reports, proving its GetModuleInfo was
    // reached through the underscored name.
    EXPECT_TRUE(QString::fromLatin1(core.Modules().At(1)->Info()->m_code) == QLatin1String("Test.Broken"));
    // The underscore-only module answers through its _ReceiveMessage.
    EXPECT_EQ(core.Modules().At(1)->ReceiveMessage(0, 1, 0, 0), 42);
    // Initialising and stopping the three survivors checks that the failed loads left nothing
    // behind in the list.
    core.InitializeModules(coreModuleCallback);
    core.StopModules();
}

TEST(ModuleLoading, ThrowingInitializeLeavesTheOthersInitialised)
{
    CCore core;
    ASSERT_EQ(core.Modules().LoadModule(fixturePath("FixtureThrowingInit"), nullptr), MODULE_LOADED);
    ASSERT_EQ(core.Modules().LoadModule(fixturePath("FixtureA"), nullptr), MODULE_LOADED);
    core.InitializeModules(coreModuleCallback);
    core.RegisterModuleComponents(0, nullptr);
    int32_t count = 0;
    ComponentId id = makeId("TESTCOMP", "", "");
    // Both modules' TESTCOMP components count, including the one registered by the module whose
    // Initialize threw.
    coreModuleCallback(core.Handle(), MSG_COUNT_COMPONENTS, reinterpret_cast<intptr_t>(&id), reinterpret_cast<intptr_t>(&count));
    // The throwing module had its callback before it threw; FixtureA was initialised after it.
    EXPECT_EQ(count, 2);
    EXPECT_NE(core.Modules().At(1), nullptr);
    core.StopModules();
}

TEST_F(BusTest, SendToNoTargetOrUnknownHandleGivesMinusOne)
{
    // The three cases are no target, an unknown number, and a module reference; each gives -1 and
    // delivers nothing.
    EXPECT_EQ(Send(0, 5000), -1);
    EXPECT_EQ(Send(0x12345678, 5000), -1);
    EXPECT_EQ(Send(reinterpret_cast<intptr_t>(core->Modules().At(0)), 5000), -1); // a module reference is no component
    EXPECT_TRUE(g_received.empty());
}

TEST_F(BusTest, RoutedSendReachesTheComponentWithItsOwnHandle)
{
    const intptr_t b = Find("TESTCOMP", "QUILLMAR", "FixtureB");
    ASSERT_NE(b, 0);
    // A routed send returns 0 and reaches only FixtureB, with both words unchanged.
    EXPECT_EQ(Send(b, 5001, 11, 22), 0);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].module, "FixtureB");
    EXPECT_EQ(g_received[0].id, 5001);
    EXPECT_EQ(g_received[0].first, 11);
    EXPECT_EQ(g_received[0].second, 22);
    // The handle passed back is the one the module gave at registration: its module object.
    EXPECT_NE(g_received[0].handle, 0);
}

TEST_F(BusTest, RelayReachesEveryModuleIncludingTheSenderInLoadOrder)
{
    const intptr_t a = Find("TESTCOMP", "QUILLMAR", "FixtureA");
    // The modules put their component identity in the first word: nobody is skipped.
    RelayRecord relay {a, 3571, 1, 2};
    EXPECT_EQ(Send(core->Handle(), MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&relay)), 0);
    EXPECT_EQ(ModulesThatGot(3571), (std::vector<std::string> {"FixtureA", "FixtureB"}));
    for (const auto& r : g_received)
        EXPECT_EQ(r.handle, 0);

    g_received.clear();
    // A module reference in skipRef does skip: FixtureA is left out, and FixtureB alone gets 3570.
    RelayRecord skipA {reinterpret_cast<intptr_t>(core->Modules().At(0)), 3570, 0, 0};
    Send(core->Handle(), MSG_SEND_TO_ALL_MODULES, reinterpret_cast<intptr_t>(&skipA));
    EXPECT_EQ(ModulesThatGot(3570), std::vector<std::string> {"FixtureB"}); // a module reference is skipped
    // A null relay record is refused with 1.
    EXPECT_EQ(Send(core->Handle(), MSG_SEND_TO_ALL_MODULES, 0), 1);
}

TEST_F(BusTest, SendToAllComponentsReachesAModuleOncePerComponent)
{
    RelayRecord relay {0, 5005, 0, 0};
    EXPECT_EQ(Send(core->Handle(), MSG_SEND_TO_ALL_COMPONENTS, reinterpret_cast<intptr_t>(&relay)), 0);
    // FixtureB appears twice because it owns two TESTCOMP components; with FixtureA's one, this
    // makes the three found later.
    EXPECT_EQ(ModulesThatGot(5005), (std::vector<std::string> {"FixtureA", "FixtureB", "FixtureB"}));
}

TEST_F(BusTest, BroadcastsAndBatchMode)
{
    // The record is {int32 on; int32 second}: the data store reads both words.
    int32_t record[2] = {2, 0};
    // On-value 2 is still broadcast to every module in load order, but it leaves the core's batch
    // flag clear.
    EXPECT_EQ(Send(core->Handle(), MSG_BATCH_MODE, reinterpret_cast<intptr_t>(record)), 0);
    EXPECT_FALSE(core->BatchFlag()); // only 1 sets it
    EXPECT_EQ(ModulesThatGot(MSG_BATCH_MODE), (std::vector<std::string> {"FixtureA", "FixtureB"}));
    record[0] = 1;
    Send(core->Handle(), MSG_BATCH_MODE, reinterpret_cast<intptr_t>(record));
    EXPECT_TRUE(core->BatchFlag());
    // A null record gives 1.
    EXPECT_EQ(Send(core->Handle(), MSG_BATCH_MODE, 0), 1);
}

TEST_F(BusTest, AfterShutdownEverySendAnswersZero)
{
    const intptr_t a = Find("TESTCOMP", "QUILLMAR", "FixtureA");
    // The stop message reaches both modules in load order; after that, every kind of send answers
    // 0 and delivers nothing.
    core->StopModules();
    EXPECT_EQ(ModulesThatGot(MSG_STOP), (std::vector<std::string> {"FixtureA", "FixtureB"}));
    g_received.clear();
    EXPECT_EQ(Send(a, 5001), 0);
    EXPECT_EQ(Send(0, 5001), 0);
    EXPECT_EQ(Send(core->Handle(), MSG_FIND_COMPONENTS, 0), 0);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(BusTest, ComponentRegistrationRules)
{
    // The same triple twice: the second is refused with handle 0.
    EXPECT_EQ(Register("TESTCOMP", "QUILLMAR", "FixtureA"), 0);
    // The same provider and name under another interface word is accepted.
    EXPECT_NE(Register("OTHER", "QUILLMAR", "FixtureA"), 0);
    // A new interface word takes an empty provider; afterwards its list refuses one.
    EXPECT_NE(Register("FRESH", "", "x"), 0);
    EXPECT_EQ(Register("FRESH", "", "y"), 0);
    EXPECT_EQ(Register("FRESH", "QUILLMAR", ""), 0);
    // An unknown module reference: nothing is written.
    ComponentRegistration reg {makeId("X", "QUILLMAR", "x"), 0x1234, 0x77};
    Send(core->Handle(), MSG_REGISTER_COMPONENT, reinterpret_cast<intptr_t>(&reg));
    // Unary plus passes a copy of each field's value to EXPECT_EQ rather than a reference to the
    // field; both fields keep what the caller put there.
    EXPECT_EQ(+reg.handle, 0x77);
    EXPECT_EQ(+reg.moduleRef, 0x1234);
}

TEST_F(BusTest, LongNamesStayFindable)
{
    // A 40-character name, and a 254-character interface word and name, must come back unchanged
    // through find and through MSG_GET_COMPONENT_ID.
    const std::string longName(40, 'n');
    const std::string fullField(254, 'f');
    const intptr_t handle = Register("TESTCOMP", "QUILLMAR", longName.c_str());
    ASSERT_NE(handle, 0);
    EXPECT_EQ(Find("TESTCOMP", "QUILLMAR", longName.c_str()), handle);
    const intptr_t full = Register(fullField.c_str(), "QUILLMAR", fullField.c_str());
    ASSERT_NE(full, 0);
    EXPECT_EQ(Find(fullField.c_str(), "QUILLMAR", fullField.c_str()), full);
    ComponentId id {};
    EXPECT_EQ(Send(core->Handle(), MSG_GET_COMPONENT_ID, full, reinterpret_cast<intptr_t>(&id)), 0);
    EXPECT_EQ(std::string(id.name), fullField);
}

TEST_F(BusTest, FindingAndCountingComponents)
{
    int32_t count = -1;
    EXPECT_NE(Find("TESTCOMP", "", "", &count), 0);
    // The count is 3: FixtureA's component and FixtureB's two.
    EXPECT_EQ(count, 3);
    // No such list: count 0, result 1.
    EXPECT_EQ(Find("NOPE", "", "", &count), 0);
    EXPECT_EQ(count, 0);
    // All lists with a capacity of 2: the count field keeps 2.
    Register("OTHER", "QUILLMAR", "o");
    intptr_t handles[2] {};
    // Empty fields search every list; with capacity 2 the count stays 2 although four components
    // exist, FixtureA's handle first.
    ComponentQuery all {makeId("", "", ""), 2, handles};
    EXPECT_EQ(Send(core->Handle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&all)), 0);
    EXPECT_EQ(+all.count, 2);
    EXPECT_EQ(handles[0], Find("TESTCOMP", "QUILLMAR", "FixtureA"));
    // Capacity 0 on an existing list: nothing written, result 0.
    ComponentQuery none {makeId("TESTCOMP", "", ""), 0, handles};
    EXPECT_EQ(Send(core->Handle(), MSG_FIND_COMPONENTS, reinterpret_cast<intptr_t>(&none)), 0);

    ComponentId everything = makeId("", "", "");
    int32_t total = 0;
    EXPECT_EQ(Send(core->Handle(), MSG_COUNT_COMPONENTS, reinterpret_cast<intptr_t>(&everything), reinterpret_cast<intptr_t>(&total)), 0);
    // The four are the three TESTCOMP components plus "o" under OTHER.
    EXPECT_EQ(total, 4);
    // A null answer pointer: result 0, nothing written.
    EXPECT_EQ(Send(core->Handle(), MSG_COUNT_COMPONENTS, reinterpret_cast<intptr_t>(&everything), 0), 0);
    // 3012 with an unknown handle or a null identifier.
    ComponentId id {};
    // MSG_GET_COMPONENT_ID gives 1 for an unknown handle and for a null identifier pointer.
    EXPECT_EQ(Send(core->Handle(), MSG_GET_COMPONENT_ID, 0x5555, reinterpret_cast<intptr_t>(&id)), 1);
    EXPECT_EQ(Send(core->Handle(), MSG_GET_COMPONENT_ID, handles[0], 0), 1);
}

class EventTest : public BusTest {
protected:
    intptr_t Listen(const char* name, intptr_t target, intptr_t value, int32_t mask)
    {
        // The handle field is written back by the core and identifies the event's name.
        EventListenerRecord record {};
        copyCString(record.name, sizeof(record.name), name);
        record.target = target;
        record.value = value;
        record.mask = mask;
        Send(core->Handle(), MSG_REGISTER_EVENT_LISTENER, reinterpret_cast<intptr_t>(&record));
        return record.handle;
    }
    int32_t ListenerCount(const char* name)
    {
        EventCountRecord record {};
        copyCString(record.name, sizeof(record.name), name);
        // The preset 99 shows that the core overwrites the count even for a name it does not know.
        record.count = 99;
        Send(core->Handle(), MSG_GET_EVENT_LISTENER_COUNT, reinterpret_cast<intptr_t>(&record));
        return record.count;
    }
    void Fire(intptr_t handle, int32_t mask, int code = 7)
    {
        FXEvent event {};
        event.mask = mask;
        event.code = code;
        Send(core->Handle(), MSG_FIRE_EVENT, handle, reinterpret_cast<intptr_t>(&event));
    }
};

TEST_F(EventTest, MasksDecideWhoReceivesAFiring)
{
    const intptr_t a = Find("TESTCOMP", "QUILLMAR", "FixtureA");
    const intptr_t b = Find("TESTCOMP", "QUILLMAR", "FixtureB");
    // Each module's identity is its first component handle; the event reaches OnEvent only when
    // the delivered identity is the module's own.
    const intptr_t handle = Listen("DealingEvent", a, 1, 6);
    Listen("DealingEvent", b, 2, -1);
    ASSERT_NE(handle, 0);

    struct Case {
        int32_t eventMask;
        std::vector<std::string> receivers;
    };
    // FixtureA listens with mask 6 and receives for event masks 7 and 6 but not 4 or 0; FixtureB
    // listens with -1 and receives all four.
    const Case cases[] = {
        {7, {"FixtureA", "FixtureB"}},
        {4, {"FixtureB"}},
        {6, {"FixtureA", "FixtureB"}},
        {0, {"FixtureB"}},
    };
    for (const Case& c : cases) {
        g_received.clear();
        Fire(handle, c.eventMask);
        EXPECT_EQ(ModulesThatGot(MSG_EVENT_NOTIFY), c.receivers) << "event mask " << c.eventMask;
    }
}

TEST_F(EventTest, ListenerRegistryRules)
{
    const intptr_t a = Find("TESTCOMP", "QUILLMAR", "FixtureA");
    // Unknown names: the count is 0 and no event is created.
    EXPECT_EQ(ListenerCount("Nobody"), 0);
    // Asked twice: the first query must not create the event, or the second would find it.
    EXPECT_EQ(ListenerCount("Nobody"), 0);
    EXPECT_FALSE(core->Events().Find("Nobody", 7));
    // A name in another letter case is another event.
    const intptr_t dealing = Listen("DealingEvent", a, 1, -1);
    EXPECT_NE(Listen("dealingevent", a, 1, -1), dealing);
    // The same (target, value) twice, or with another mask: one entry; another value: a second.
    EXPECT_EQ(Listen("DealingEvent", a, 1, -1), dealing);
    Listen("DealingEvent", a, 1, 4);
    EXPECT_EQ(ListenerCount("DealingEvent"), 1);
    Listen("DealingEvent", a, 2, 4);
    Listen("DealingEvent", a, 3, 4);
    EXPECT_EQ(ListenerCount("DealingEvent"), 3);

    // With capacity 2 of three listeners, the first two values come back in registration order (1,
    // 2); capacity 0 writes nothing and the count stays 0.
    EventListenerPair pairs[2] {};
    EventListRecord list {};
    copyCString(list.name, sizeof(list.name), "DealingEvent");
    list.count = 2;
    list.pairs = pairs;
    Send(core->Handle(), MSG_GET_EVENT_LISTENERS, reinterpret_cast<intptr_t>(&list));
    EXPECT_EQ(+list.count, 2);
    EXPECT_EQ(+pairs[0].value, 1);
    EXPECT_EQ(+pairs[1].value, 2);
    list.count = 0;
    Send(core->Handle(), MSG_GET_EVENT_LISTENERS, reinterpret_cast<intptr_t>(&list));
    EXPECT_EQ(+list.count, 0);

    // Removing a listener that was never added changes nothing; removing one does.
    EventListenerPair never {a, 99};
    Send(core->Handle(), MSG_REMOVE_EVENT_LISTENER, dealing, reinterpret_cast<intptr_t>(&never));
    EXPECT_EQ(ListenerCount("DealingEvent"), 3);
    EventListenerPair second {a, 2};
    Send(core->Handle(), MSG_REMOVE_EVENT_LISTENER, dealing, reinterpret_cast<intptr_t>(&second));
    EXPECT_EQ(ListenerCount("DealingEvent"), 2);
    // Handles the core never gave out are ignored.
    Send(core->Handle(), MSG_REMOVE_EVENT_LISTENER, 0x4444, reinterpret_cast<intptr_t>(&second));
    Fire(0x4444, -1);
}

TEST_F(EventTest, FiringWritesTheHandleAndAfterShutdownNothing)
{
    EventHandleRecord handleRecord {};
    copyCString(handleRecord.name, sizeof(handleRecord.name), "Quiet");
    // Asking for a handle creates the event "Quiet" with no listeners.
    Send(core->Handle(), MSG_GET_EVENT_HANDLE, reinterpret_cast<intptr_t>(&handleRecord));
    ASSERT_NE(+handleRecord.handle, 0);
    FXEvent event {};
    Send(core->Handle(), MSG_FIRE_EVENT, handleRecord.handle, reinterpret_cast<intptr_t>(&event));
    // Firing writes the event's own handle into the record and leaves identity 0 when no listener
    // receives it.
    EXPECT_EQ(+event.eventHandle, +handleRecord.handle);
    EXPECT_EQ(+event.identity, 0);

    const intptr_t a = Find("TESTCOMP", "QUILLMAR", "FixtureA");
    const intptr_t loud = Listen("Loud", a, 1, -1);
    core->StopModules();
    g_received.clear();
    FXEvent late {};
    // After shutdown a direct FireEvent delivers nothing and leaves the record's handle field at
    // 0.
    core->FireEvent(loud, &late);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(+late.eventHandle, 0);
}

} // namespace
