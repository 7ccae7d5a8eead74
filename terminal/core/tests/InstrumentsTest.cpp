// The instruments manager and the module side of instruments and properties, with real modules:
// the dealing and quotes stand-ins, the probe module (level and module properties, an instruments
// storage) and Tamveld, on a core with its document services.
#include "ProbeModule.h"

#include "../../../docs/tests/TestCore.h"
#include "common_data/Instruments.h"
#include "common_data/Levels/Property.h"
#include "common_data/WrapperMessages.h"
#include "stand_ins/StandInMessages.h"
#include "terminal/core/InstrumentsManager.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

namespace {

// Builds an enabled dealing record with 4 digits and the symbol also as its UTF-16 description,
// bounded at 255 characters. The id is cast to uint8_t, so ids above 255 wrap.
DealingRecord record(const char* symbol, int id, int sortKey)
{
    DealingRecord r {};
    copyCString(r.symbol, sizeof(r.symbol), symbol);
    r.id = uint8_t(id);
    r.digits = 4;
    r.enabled = 1;
    r.sortKey = sortKey;
    copyQStringToUtf16Bounded(r.description, 255, QString::fromLatin1(symbol));
    return r;
}

// An observer in the test itself: what the manager hands out, call by call.
struct RecordingObserver : Common::InstrumentsManagerObserver {
    // One observer callback: its kind and, for each pair, the position and the symbol read from
    // the instrument.
    struct Call {
        std::string kind;
        std::vector<std::pair<int, std::string>> pairs;
    };
    std::vector<Call> calls;

    // Reads each instrument's dealing record to get its symbol, so the tests compare symbols
    // instead of instrument pointers.
    void Note(const char* kind, Common::InstrumentPairs& pairs)
    {
        Call call {kind, {}};
        for (const auto& [position, info] : pairs) {
            DealingRecord r {};
            info->GetDealingRecord(&r);
            call.pairs.emplace_back(position, std::string(r.symbol));
        }
        calls.push_back(call);
    }
    void OnInstrumentsAdded(Common::InstrumentPairs& pairs) override { Note("added", pairs); }
    void OnInstrumentsRemoved(Common::InstrumentPairs& pairs) override { Note("removed", pairs); }
    void OnInstrumentsChanged(Common::InstrumentPairs& pairs) override { Note("changed", pairs); }
    // Group changes record no pairs; tests that count calls filter them out or allow extra calls.
    void OnGroupsChanged(Common::Groups& groups) override { calls.push_back({"groups", {}}); }
};

class InstrumentsTest : public CoreTest {
public:
    // The modules are loaded, initialized with the callback, registered and started before any
    // component is looked up. The probe then gets the journal's address so it can write its lines
    // into this fixture.
    void SetUp() override
    {
        CoreTest::SetUp();
        QStringList paths {QStringLiteral(QUILL_STAND_IN_DIR "/libStandInDealing.so"),
                           QStringLiteral(QUILL_STAND_IN_DIR "/libStandInQuotes.so"),
                           QStringLiteral(QUILL_FIXTURE_DIR "/libProbeModule.so")};
        // Tamveld registers Qt types: it is loaded by one test only, as a process loads it once.
        if (WithTamveld())
            paths << QStringLiteral(QUILL_TAMVELD_LIBRARY);
        for (const QString& path : paths)
            ASSERT_EQ(core->Modules().LoadModule(path, nullptr), MODULE_LOADED) << path.toStdString();
        // Initialization gets the core module callback, which To also uses to reach components.
        core->InitializeModules(coreModuleCallback);
        core->RegisterModuleComponents(0, nullptr);
        core->StartModules(0, nullptr);
        dealing = FindComponent(bus::DEALING_INTERFACE, bus::DEALING_NAME);
        quotes = FindComponent(bus::QUOTES_INTERFACE, bus::QUOTES_NAME);
        probe = FindComponent(PROBE_INTERFACE, PROBE_NAME);
        ASSERT_NE(dealing, 0);
        ASSERT_NE(quotes, 0);
        ASSERT_NE(probe, 0);
        To(probe, PROBE_SET_JOURNAL, reinterpret_cast<intptr_t>(&journal));
        // A concrete pointer is needed for the direct Stop and HandleCoreMessage calls in the
        // tests.
        manager = dynamic_cast<Core::InstrumentsManager*>(core->InstrumentsManager().get());
        ASSERT_NE(manager, nullptr);
    }

    void TearDown() override
    {
        // Detaches the journal before the modules stop, so the probe keeps no pointer into a
        // fixture that is being torn down.
        To(probe, PROBE_SET_JOURNAL, 0);
        core->StopModules();
        core->UnloadModules();
        CoreTest::TearDown();
    }

    // Overridden by PropertiesWithTamveld, the only fixture that loads that library.
    virtual bool WithTamveld() const { return false; }

    // Asks the core for at most one handle matching interface and name. The handle starts at 0, so
    // a lookup that writes nothing returns 0, which SetUp asserts against.
    intptr_t FindComponent(const char* interfaceName, const char* name)
    {
        intptr_t handle = 0;
        ComponentQuery query {};
        copyCString(query.id.interfaceName, sizeof(query.id.interfaceName), interfaceName);
        copyCString(query.id.name, sizeof(query.id.name), name);
        query.count = 1;
        query.handles = &handle;
        Send(MSG_FIND_COMPONENTS, &query);
        return handle;
    }

    // Passes a message id and two words to the target component through the core module callback
    // and returns its answer.
    int To(intptr_t target, int id, intptr_t first = 0, intptr_t second = 0)
    {
        return coreModuleCallback(target, id, first, second);
    }

    // An empty vector sends a null pointer and a count of 0 rather than the data pointer of an
    // empty vector.
    void SetInstruments(const std::vector<DealingRecord>& records)
    {
        To(dealing, STANDIN_DEALING_SET_INSTRUMENTS, records.empty() ? 0 : reinterpret_cast<intptr_t>(records.data()),
           intptr_t(records.size()));
    }

    // The payload is static so its address stays valid after Fire returns. It is nonzero because
    // an event whose data word is 0 is answered with 1 and ignored.
    int Fire(int code)
    {
        static int32_t payload = 1;
        return To(dealing, STANDIN_DEALING_FIRE_EVENT, code, reinterpret_cast<intptr_t>(&payload));
    }

    // The probe fills the vector through the pointer it is given; an empty result means an empty
    // storage.
    std::vector<std::string> Instruments()
    {
        std::vector<std::string> lines;
        To(probe, PROBE_LIST_INSTRUMENTS, reinterpret_cast<intptr_t>(&lines));
        return lines;
    }

    std::vector<std::string> Properties()
    {
        std::vector<std::string> lines;
        To(probe, PROBE_LIST_PROPERTIES, reinterpret_cast<intptr_t>(&lines));
        return lines;
    }

    // Component handles, 0 until SetUp finds them.
    intptr_t dealing = 0, quotes = 0, probe = 0;
    Core::InstrumentsManager* manager = nullptr;
    std::vector<std::string> journal;
};

class PropertiesWithTamveld : public InstrumentsTest {
public:
    bool WithTamveld() const override { return true; }
};

using Pairs = std::vector<std::pair<int, std::string>>;

} // namespace

TEST_F(InstrumentsTest, ModuleStorageMirrorsTheListAndTakesQuotesByTheWordItGaveOut)
{
    // Clearing the list before subscribing lets the account event bring all three instruments in a
    // single addition.
    SetInstruments({});
    To(probe, PROBE_SUBSCRIBE);
    SetInstruments({record("AAA", 1, 30), record("BBB", 2, 10), record("CCC", 3, 20)});
    EXPECT_EQ(Fire(EVT_ACCOUNT_SET), 0);
    ASSERT_EQ(journal, std::vector<std::string>({"added 0:AAA 0:BBB 1:CCC"}));
    EXPECT_EQ(Instruments().size(), 3u);
    // One quote subscription per instrument in the storage.
    EXPECT_EQ(To(quotes, STANDIN_QUOTES_SUBSCRIBE_COUNT), 3);

    // Every subscription carries the probe's registration identity; BBB subscribed second.
    for (int i = 0; i < 3; ++i) {
        // The first word of each subscription is the registration identity of whoever subscribed.
        intptr_t pair[2] = {};
        ASSERT_EQ(To(quotes, STANDIN_QUOTES_GET, i, reinterpret_cast<intptr_t>(pair)), 0);
        EXPECT_EQ(pair[0], probe);
    }
    const int bbb = 1;
    coreCalcDpa quote {};
    quote.value4 = 1.5;
    journal.clear();
    EXPECT_EQ(To(quotes, STANDIN_QUOTES_SEND, bbb, reinterpret_cast<intptr_t>(&quote)), 0);
    quote.value4 = 1.75;
    EXPECT_EQ(To(quotes, STANDIN_QUOTES_SEND, bbb, reinterpret_cast<intptr_t>(&quote)), 0);
    quote.value4 = 1.25;
    EXPECT_EQ(To(quotes, STANDIN_QUOTES_SEND, bbb, reinterpret_cast<intptr_t>(&quote)), 0);
    // The price follows each quote, and the trailing number rises by one with each quote
    // delivered.
    EXPECT_EQ(journal, std::vector<std::string>({"quote BBB 1.5 0", "quote BBB 1.75 1", "quote BBB 1.25 2"}));
    const auto lines = Instruments();
    // Only the last price is kept, and only BBB is marked as quoted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "BBB id=2 quoted=1 price=1.25"), 1);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("quoted=1") != std::string::npos; }), 1);

    // A word the storage never gave out (an address, a small number) answers 1 and changes nothing.
    journal.clear();
    // Words 1 and 2 and the address of a local quote are all rejected with 1.
    for (intptr_t word : {intptr_t(1), intptr_t(2), reinterpret_cast<intptr_t>(&quote)})
        EXPECT_EQ(To(probe, MSG_QUOTE_CHANGED, word, reinterpret_cast<intptr_t>(&quote)), 1);
    // Sending with a null quote is answered with 1 and journals nothing.
    EXPECT_EQ(To(quotes, STANDIN_QUOTES_SEND, bbb, 0), 1); // no quote
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Instruments(), lines);

    // 3081 empties the storage; the instruments unsubscribe as they go.
    To(probe, MSG_MAIN_WINDOW_CLOSING);
    EXPECT_TRUE(Instruments().empty());
    EXPECT_EQ(To(quotes, STANDIN_QUOTES_COUNT), 0);
}

TEST_F(InstrumentsTest, ManagerReportsRemovalsAdditionsAndChangesToEveryObserver)
{
    // Subscribing hands over the current list at once as an addition, even when that list is
    // empty.
    RecordingObserver observer;
    SetInstruments({});
    EXPECT_EQ(Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &observer), 0);
    ASSERT_EQ(observer.calls.size(), 1u); // the current (empty) list at once
    EXPECT_EQ(observer.calls[0].kind, "added");
    EXPECT_TRUE(observer.calls[0].pairs.empty());

    observer.calls.clear();
    // Two records share the symbol AAA; only the first, id 1, shows up in the addition.
    SetInstruments({record("AAA", 1, 30), record("BBB", 2, 10), record("CCC", 3, 20), record("AAA", 9, 1)});
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    // At least two calls, because group notifications may follow the pair calls.
    ASSERT_GE(observer.calls.size(), 2u);
    EXPECT_EQ(observer.calls[0].kind, "removed");
    EXPECT_TRUE(observer.calls[0].pairs.empty());
    EXPECT_EQ(observer.calls[1].kind, "added");
    // The removal comes first even when there was nothing to remove.
    EXPECT_EQ(observer.calls[1].pairs, (Pairs {{0, "AAA"}, {0, "BBB"}, {1, "CCC"}})); // the second AAA is ignored

    // Five, then none: one removal of five pairs and one empty addition.
    SetInstruments({record("A1", 1, 1), record("A2", 2, 2), record("A3", 3, 3), record("A4", 4, 4), record("A5", 5, 5)});
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    observer.calls.clear();
    SetInstruments({});
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    // Group calls are dropped so only the pair notifications are counted.
    std::vector<RecordingObserver::Call> pairsCalls;
    for (const auto& call : observer.calls)
        if (call.kind != "groups")
            pairsCalls.push_back(call);
    ASSERT_EQ(pairsCalls.size(), 2u);
    EXPECT_EQ(pairsCalls[0].kind, "removed");
    EXPECT_EQ(pairsCalls[0].pairs, (Pairs {{0, "A1"}, {0, "A2"}, {0, "A3"}, {0, "A4"}, {0, "A5"}}));
    EXPECT_EQ(pairsCalls[1].kind, "added");
    EXPECT_TRUE(pairsCalls[1].pairs.empty());

    // The enabled flag: only the instruments whose flag changed.
    std::vector<DealingRecord> list {record("AAA", 1, 1), record("BBB", 2, 2)};
    SetInstruments(list);
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    // Only BBB's enabled flag changes, so only BBB is reported.
    list[1].enabled = 0;
    SetInstruments(list);
    observer.calls.clear();
    Fire(EVT_DEALING_INSTRUMENTS_ENABLED_CHANGED);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].kind, "changed");
    EXPECT_EQ(observer.calls[0].pairs, (Pairs {{0, "BBB"}}));
    // The observer is a local, so it is removed before it goes out of scope.
    Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &observer);
}

TEST_F(InstrumentsTest, ObserverTwiceIsCalledTwiceAndOneRemovalDropsBoth)
{
    RecordingObserver observer;
    // The same observer added twice is kept twice.
    Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &observer);
    Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &observer);
    observer.calls.clear();
    Fire(EVT_DEALING_INSTRUMENTS_ENABLED_CHANGED);
    // One event and two calls, one per registration.
    EXPECT_EQ(observer.calls.size(), 2u);
    Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &observer);
    observer.calls.clear();
    Fire(EVT_DEALING_INSTRUMENTS_ENABLED_CHANGED);
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    EXPECT_TRUE(observer.calls.empty());
    // A null observer is refused with 1 when the manager is called directly.
    EXPECT_EQ(manager->HandleCoreMessage(core->Handle(), bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, 0, 0), 1); // null observer
}

TEST_F(InstrumentsTest, AfterStopReloadsCallNobodyAndRefreshesReportEmptyChanges)
{
    RecordingObserver observer;
    SetInstruments({record("AAA", 1, 1)});
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &observer);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].pairs, (Pairs {{0, "AAA"}}));

    // After Stop, a reload notifies nobody, while an enabled-flag event still sends a change with
    // no pairs.
    manager->Stop();
    observer.calls.clear();
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    EXPECT_TRUE(observer.calls.empty());
    Fire(EVT_DEALING_INSTRUMENTS_ENABLED_CHANGED);
    ASSERT_EQ(observer.calls.size(), 1u);
    EXPECT_EQ(observer.calls[0].kind, "changed");
    EXPECT_TRUE(observer.calls[0].pairs.empty());
    // A late subscriber still gets the (now empty) list.
    RecordingObserver late;
    Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &late);
    ASSERT_EQ(late.calls.size(), 1u);
    EXPECT_TRUE(late.calls[0].pairs.empty());
    Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &observer);
    Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &late);
}

TEST_F(InstrumentsTest, EventsNotAddressedToTheManagerOrWithoutPayloadAreIgnored)
{
    // Only the module field differs between the first two calls: first it points at another
    // listener, then the event is addressed to the manager but carries no data. A null event
    // pointer is refused as well.
    FXEvent event {};
    event.identity = core->Handle();
    event.module = 0x1234; // another listener's module object
    event.code = EVT_DEALING_INSTRUMENTS_RELOAD;
    EXPECT_EQ(manager->HandleCoreMessage(core->Handle(), MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0), 1);
    event.module = reinterpret_cast<intptr_t>(manager);
    event.code = EVT_ACCOUNT_SET;
    event.data = 0;
    EXPECT_EQ(manager->HandleCoreMessage(core->Handle(), MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event), 0), 1);
    EXPECT_EQ(manager->HandleCoreMessage(core->Handle(), MSG_EVENT_NOTIFY, 0, 0), 1);
}

TEST_F(InstrumentsTest, LevelChangeRelayedToEveryModuleReachesTheLevelsServiceFirst)
{
    // The relay goes to every module; the journal shows the probe's level line before the dispatch
    // line.
    int32_t level = 3;
    RelayRecord relay {0, MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&level), 0};
    journal.clear();
    EXPECT_EQ(Send(MSG_SEND_TO_ALL_MODULES, &relay), 0);
    EXPECT_EQ(journal, std::vector<std::string>({"LevelChanged 1 3", "dispatch 3571"}));

    // A kind-1 read of a pair the level does not hold: 0 and (-1, -1); a level without provider
    // answers (-1, -1) too.
    for (int32_t newLevel : {3, 5}) {
        // Both rounds read the same request: at level 3 it is a pair the level does not hold, and
        // at level 5 there is no provider. Either way the group and id come back as -1.
        RelayRecord change {0, MSG_LEVEL_CHANGED, reinterpret_cast<intptr_t>(&newLevel), 0};
        Send(MSG_SEND_TO_ALL_MODULES, &change);
        PropertyRequest request {1, 1, 1};
        levels::Property reply(1, 1);
        EXPECT_EQ(To(probe, MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&request), reinterpret_cast<intptr_t>(&reply)), 0);
        EXPECT_EQ(reply.GetGroup(), -1);
        EXPECT_EQ(reply.GetId(), -1);
    }
    // Back at level 3, the request {1, 3, 1} reads a pair the level does hold.
    level = 3;
    Send(MSG_SEND_TO_ALL_MODULES, &relay);
    PropertyRequest held {1, 3, 1};
    levels::Property reply(1, 3);
    EXPECT_EQ(To(probe, MSG_GET_PROPERTY, reinterpret_cast<intptr_t>(&held), reinterpret_cast<intptr_t>(&reply)), 0);
    // The pointer form of any_cast checks that the value is a bool before it is read.
    ASSERT_NE(std::any_cast<bool>(&reply.Value()), nullptr);
    EXPECT_TRUE(std::any_cast<bool>(reply.Value()));
}

TEST_F(PropertiesWithTamveld, ModulePropertiesAreSavedPerAccountAndReadBack)
{
    // Tamveld keeps no module properties: it answers 3222 with 1 and writes no section.
    const intptr_t tamveld = FindComponent("GAME_DEALING", "GameDealing");
    ASSERT_NE(tamveld, 0);
    XmlNodeRef node {1, 1};
    bus::SerializeFlags flags {0, 1};
    EXPECT_EQ(To(tamveld, MSG_SERIALIZE_PROPERTIES, reinterpret_cast<intptr_t>(&node), reinterpret_cast<intptr_t>(&flags)), 1);

    // Properties are saved under the users folder (161), in the demo account's subfolder.
    const QString file = core->GetFolder(161) + QStringLiteral("/demo/properties.xml");
    // The defaults are kept so the test can check that they come back after the services are
    // recreated.
    const std::vector<std::string> defaults = Properties();
    To(probe, PROBE_SET_PROPERTIES);
    const std::vector<std::string> set = Properties();
    ASSERT_NE(set, defaults);
    EXPECT_EQ(set, std::vector<std::string>({"1 1 int -42", "1 2 double 0.1", "1 3 bool true",
                                             "2 1 class QString Grüße <&> \"x\"",
                                             "2 2 class std::basic_string<char,struct std::char_traits<char>,class std::allocator<char> > std text"}));

    // An argument of 1 saves to the file and 0 reads it back (see below); both calls return 1.
    EXPECT_EQ(To(probe, PROBE_TRANSFER_PROPERTIES, 1), 1);
    const QByteArray golden = readFile(QStringLiteral(QUILL_INSTRUMENTS_DATA_DIR "/properties.xml"));
    // On failure, the file's contents are printed to help compare them with the expected file.
    ASSERT_FALSE(golden.isEmpty()) << readFile(file).toStdString();
    EXPECT_EQ(readFile(file), golden); // only the probe's section
    // A second save leaves one section.
    EXPECT_EQ(To(probe, PROBE_TRANSFER_PROPERTIES, 1), 1);
    EXPECT_EQ(readFile(file), golden);

    // 3588 brings the defaults back until the file is read.
    RelayRecord recreate {0, MSG_RECREATE_SERVICES, 0, 0};
    // Recreating the services restores the defaults; reading the file brings the saved values
    // back.
    Send(MSG_SEND_TO_ALL_MODULES, &recreate);
    EXPECT_EQ(Properties(), defaults);
    EXPECT_EQ(To(probe, PROBE_TRANSFER_PROPERTIES, 0), 1);
    EXPECT_EQ(Properties(), set);
}

TEST_F(InstrumentsTest, AccountNamesThatAreNoFolderNamesOpenNoFile)
{
    const QString users = core->GetFolder(161);
    // Each name that cannot be a single folder name makes the save return 0.
    for (const char* account : {"..", ".", "a/b", "a\\b", "", "tab\there"}) {
        SCOPED_TRACE(account);
        To(dealing, STANDIN_DEALING_SET_ACCOUNTS, reinterpret_cast<intptr_t>(account));
        EXPECT_EQ(To(probe, PROBE_TRANSFER_PROPERTIES, 1), 0);
    }
    // No file appears in the users folder or its parent, so "." and ".." did not redirect the
    // save.
    EXPECT_FALSE(QFile::exists(users + QStringLiteral("/properties.xml")));
    EXPECT_FALSE(QFile::exists(QFileInfo(users).path() + QStringLiteral("/properties.xml")));
    // A null account is refused the same way as a malformed one.
    To(dealing, STANDIN_DEALING_SET_ACCOUNTS, 0); // no account at all
    EXPECT_EQ(To(probe, PROBE_TRANSFER_PROPERTIES, 1), 0);
}

TEST_F(InstrumentsTest, ObserversMayLeaveAndJoinDuringANotification)
{
    // The callback is moved out and cleared before it runs, so it runs only once even if it leads
    // to another addition for this observer.
    struct Leaving : RecordingObserver {
        std::function<void()> onAdded;
        void OnInstrumentsAdded(Common::InstrumentPairs& pairs) override
        {
            RecordingObserver::OnInstrumentsAdded(pairs);
            if (auto once = std::move(onAdded)) {
                onAdded = nullptr;
                once();
            }
        }
    };
    SetInstruments({});
    Leaving first;
    RecordingObserver second, joining;
    Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &first);
    Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &second);
    // While the first observer hears the addition, it removes the second and adds a third.
    first.onAdded = [&] {
        Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &second);
        Send(bus::MSG_ADD_INSTRUMENTS_SUBSCRIBER, &joining);
    };
    // Clears the second observer's initial list so that only this reload's calls remain.
    second.calls.clear();
    SetInstruments({record("AAA", 1, 1)});
    Fire(EVT_DEALING_INSTRUMENTS_RELOAD);
    // The second observer left before its turn: it hears nothing of this reload. The joining one
    // gets the list when it joins, and no second copy of the same additions.
    EXPECT_TRUE(std::none_of(second.calls.begin(), second.calls.end(), [](const auto& c) { return c.kind == "added"; }));
    // The joining observer's first call is the list it gets on joining, which already holds AAA.
    ASSERT_FALSE(joining.calls.empty());
    EXPECT_EQ(joining.calls[0].pairs, (Pairs {{0, "AAA"}}));
    EXPECT_EQ(std::count_if(joining.calls.begin(), joining.calls.end(), [](const auto& c) { return c.kind == "added"; }), 1);
    Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &first);
    Send(bus::MSG_REMOVE_INSTRUMENTS_SUBSCRIBER, &joining);
}
