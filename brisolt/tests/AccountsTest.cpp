// The dealing accounts client over a host of its own and the module's account events:
// subscriptions, logout, trading requests without an account and the desktop saved at 3582.
#include "FakeAccountsHost.h"
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/accounts/Accounts.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/window/MainWindow.h"
#include "common_data/settings/Settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <map>

namespace {

// Handle that the fake dealing module writes into every instrument item. The tests then expect
// subscriptions and unsubscribes to carry this same value back, so it serves only as a marker to
// compare against.
constexpr intptr_t kQuotes = 0x5000;

// Messages carry pointers in integer words, so every payload and event address goes through this
// cast.
intptr_t word(const void* pointer)
{
    return reinterpret_cast<intptr_t>(pointer);
}

// Builds a 312-byte account record: key 7 at 0, id at 4, name from 8, kind at 263, level at 300.
// For example, accountRecord(42, "demo", 3) puts 2a 00 00 00 at bytes 4..7, which the trading
// request test reads back. The same 312-byte stride steps between records in the account list of
// the desktop test.
QByteArray accountRecord(int32_t id, const char* name, int32_t level, int32_t kind = 0)
{
    // Zero fill makes every field not written below read as 0 and keeps the name terminated.
    QByteArray record(312, '\0');
    const int32_t key = 7;
    std::memcpy(record.data(), &key, 4);
    std::memcpy(record.data() + 4, &id, 4);
    // strncpy writes at most bytes 8..261, so byte 262 stays zero and a long name is cut rather
    // than running into the kind at 263.
    std::strncpy(record.data() + 8, name, 254);
    std::memcpy(record.data() + 263, &kind, 4);
    std::memcpy(record.data() + 300, &level, 4);
    return record;
}

class AccountsTest : public ::testing::Test {
protected:
    // The application object must exist before the module starts. The notice callback stores each
    // message as "title|text" so tests can compare a single string.
    void SetUp() override
    {
        ensureApplication();
        bus.dealingFound = true;
        testsupport::startModule(bus, module, testsupport::Stage::Started);
        module.Host().GetAccounts()->SetNotice([this](const QString& title, const QString& text) {
            notices.push_back(title + QLatin1Char('|') + text);
        });
        // The account offers the instruments of `instruments` at the quotes module.
        bus.dealing[dealing::MSG_GET_INSTRUMENT_COUNT] = [this](intptr_t, intptr_t count) {
            *reinterpret_cast<int32_t*>(count) = int32_t(instruments.size());
            return 0;
        };
        // Fills the caller's buffer item by item at INSTRUMENT_ITEM_SIZE strides, stopping at
        // whichever is smaller: the instrument list or the count the caller asked for. With the
        // default two names, items get handle kQuotes and item words 1 and 2.
        bus.dealing[dealing::MSG_GET_INSTRUMENT_ITEMS] = [this](intptr_t, intptr_t request) {
            auto* items = reinterpret_cast<dealing::InstrumentItemsRequest*>(request);
            char* base = reinterpret_cast<char*>(intptr_t(items->items));
            for (size_t i = 0; i < instruments.size() && int(i) < items->count; ++i) {
                char* item = base + i * dealing::INSTRUMENT_ITEM_SIZE;
                std::memcpy(item + dealing::ITEM_HANDLE_OFFSET, &kQuotes, sizeof(kQuotes));
                // Item words start at 1, which is why the first subscription record holds 01 00 00
                // 00 after its handle.
                const int32_t itemWord = int32_t(i) + 1;
                std::memcpy(item + dealing::ITEM_WORD_OFFSET, &itemWord, 4);
                std::strncpy(item + dealing::ITEM_NAME_OFFSET, instruments[i].c_str(), 100);
            }
            return 0;
        };
    }
    // Each test ends by sending MSG_STOP, so the next test's module starts from scratch.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // Wraps a payload in an FXEvent and delivers it through MSG_EVENT_NOTIFY. A null payload gives
    // size 0 and data 0. The module field picks the receiver: the accounts listener object by
    // default, or the module itself for window and game-mode events. The event lives on the stack
    // only for the duration of the synchronous call.
    void Fire(int code, const QByteArray* payload, bool accountsListener = true)
    {
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.code = code;
        event.dataSize = payload ? int32_t(payload->size()) : 0;
        event.data = payload ? word(payload->constData()) : 0;
        event.module = accountsListener ? module.AccountsListenerObject() : word(&module);
        module.ReceiveMessage(0, MSG_EVENT_NOTIFY, word(&event), 0);
    }

    // Inner ids of the 3083 relays sent so far.
    std::vector<int> Relays() const
    {
        std::vector<int> ids;
        for (const SentMessage* message : bus.WithId(MSG_SEND_TO_ALL_MODULES)) {
            int32_t id = 0;
            // The id is copied out with memcpy at offsetof(RelayRecord, id) because the recorded
            // bytes need not be aligned for an int32_t.
            std::memcpy(&id, message->record.constData() + offsetof(RelayRecord, id), 4);
            ids.push_back(id);
        }
        return ids;
    }
    // Counts a relay id across everything sent so far. Counts are cumulative within a test.
    int RelayCount(int innerId) const
    {
        const std::vector<int> ids = Relays();
        return int(std::count(ids.begin(), ids.end(), innerId));
    }
    size_t Count(int id) const { return bus.WithId(id).size(); }

    FakeBus bus;
    Brisolt module;
    // Two names by default, so one login yields two subscriptions.
    std::vector<std::string> instruments {"EURUSD", "GBPUSD"};
    std::vector<QString> notices;
};

TEST_F(AccountsTest, AccountEvents)
{
    const QByteArray demo = accountRecord(42, "demo", 3);

    // A first account rebuilds the per-account services once; a second 16002 sends no 3588.
    Fire(16002, &demo);
    // A repeated login with the same record must change neither the relay count nor the
    // subscription count below.
    Fire(16002, &demo);
    EXPECT_EQ(RelayCount(MSG_RECREATE_SERVICES), 1);
    EXPECT_TRUE(module.Host().HasAccount());
    EXPECT_EQ(module.Host().GetCurrentAccountName(), QStringLiteral("demo"));
    EXPECT_EQ(module.GetCurrentAccountId(), 42);
    // The same instruments again are not subscribed twice.
    EXPECT_EQ(Count(dealing::MSG_SUBSCRIBE), size_t(2));
    EXPECT_EQ(module.Host().GetAccounts()->Subscriptions().size(), size_t(2));

    // The logout clears every module's session and ends each subscription once.
    Fire(16003, &demo);
    EXPECT_EQ(RelayCount(brisolt::MSG_CLEAR_SESSION), 1);
    EXPECT_EQ(Count(dealing::MSG_UNSUBSCRIBE), size_t(2));
    // Each unsubscribe goes to the handle the instrument items carried, not to the dealing module.
    for (const SentMessage* message : bus.WithId(dealing::MSG_UNSUBSCRIBE))
        EXPECT_EQ(message->target, kQuotes);
    EXPECT_FALSE(module.Host().HasAccount());
    EXPECT_TRUE(module.Host().GetAccounts()->Subscriptions().empty());

    // Logging in again subscribes afresh: two more, none doubled.
    Fire(16002, &demo);
    EXPECT_EQ(Count(dealing::MSG_SUBSCRIBE), size_t(4));
    EXPECT_EQ(module.Host().GetAccounts()->Subscriptions().size(), size_t(2));
}

// The accounts client over a host of the test's own: what it sends is the host's record; the
// dealing module answers as in the whole-module tests (the account's instruments at the quotes
// module), every other component answers -1.
class AccountsClientTest : public ::testing::Test {
protected:
    // The host routes a request to the answers map only when it targets FakeBus::kDealing and its
    // id has an entry; every other request answers -1.
    void SetUp() override
    {
        ensureApplication();
        answers[dealing::MSG_GET_INSTRUMENT_COUNT] = [this](intptr_t, intptr_t count) {
            *reinterpret_cast<int32_t*>(count) = int32_t(instruments.size());
            return 0;
        };
        // Same filling as the module fixture: item words from 1, handle kQuotes, names cut at 100
        // bytes.
        answers[dealing::MSG_GET_INSTRUMENT_ITEMS] = [this](intptr_t, intptr_t request) {
            auto* items = reinterpret_cast<dealing::InstrumentItemsRequest*>(request);
            char* base = reinterpret_cast<char*>(intptr_t(items->items));
            for (size_t i = 0; i < instruments.size() && int(i) < items->count; ++i) {
                char* item = base + i * dealing::INSTRUMENT_ITEM_SIZE;
                std::memcpy(item + dealing::ITEM_HANDLE_OFFSET, &kQuotes, sizeof(kQuotes));
                const int32_t itemWord = int32_t(i) + 1;
                std::memcpy(item + dealing::ITEM_WORD_OFFSET, &itemWord, 4);
                std::strncpy(item + dealing::ITEM_NAME_OFFSET, instruments[i].c_str(), 100);
            }
            return 0;
        };
        host.answer = [this](intptr_t target, int id, intptr_t first, intptr_t second) {
            const auto answer = answers.find(id);
            return target == FakeBus::kDealing && answer != answers.end() ? answer->second(first, second) : -1;
        };
        // Init names the dealing target before any event is fired; the notice sink records
        // "title|text".
        accounts.Init(FakeBus::kDealing);
        accounts.SetNotice([this](const QString& title, const QString& text) { notices.push_back(title + QLatin1Char('|') + text); });
    }

    // "DealingEvent" as its listener hands it to the client.
    void Fire(int code, const QByteArray* payload)
    {
        // Hands code, data address and size straight to the client. A null payload becomes address
        // 0 and size 0.
        accounts.OnDealingEvent(code, payload ? word(payload->constData()) : 0, payload ? int(payload->size()) : 0);
    }
    size_t Count(int id) const { return host.WithId(id).size(); }

    FakeAccountsHost host;
    // Members initialise in declaration order, so host exists before accounts takes its reference.
    dealing::Accounts accounts {host};
    // The dealing module's answers by message id.
    std::map<int, std::function<int(intptr_t, intptr_t)>> answers;
    std::vector<std::string> instruments {"EURUSD", "GBPUSD"};
    std::vector<QString> notices;
};

TEST_F(AccountsClientTest, NullPayloadsOfInstrumentEventsDoNothing)
{
    const QByteArray demo = accountRecord(42, "demo", 3);
    Fire(16002, &demo);
    const size_t subscribes = Count(dealing::MSG_SUBSCRIBE);
    // Instrument events with no payload must neither subscribe nor unsubscribe.
    Fire(16011, nullptr);
    Fire(16012, nullptr);
    EXPECT_EQ(Count(dealing::MSG_SUBSCRIBE), subscribes);
    EXPECT_EQ(Count(dealing::MSG_UNSUBSCRIBE), size_t(0));
    EXPECT_EQ(accounts.Subscriptions().size(), size_t(2));

    // A record shorter than an account record is read as far as it goes.
    const QByteArray shortRecord(4, '\x05');
    // Only the first four bytes exist, all 0x05. The key reads 0x05050505, while id and name,
    // lying beyond the record, come out as 0 and empty. The account still counts as present.
    Fire(16053, &shortRecord);
    EXPECT_TRUE(accounts.HasAccount());
    EXPECT_EQ(accounts.KeyWord(), 0x05050505);
    EXPECT_EQ(accounts.AccountId(), 0);
    EXPECT_EQ(accounts.AccountName(), QString());
}

TEST_F(AccountsClientTest, TradingRequestsWithoutAnAccountShowTheReportAndSendNothing)
{
    using Request = bool (dealing::Accounts::*)();
    // Each request is paired with the message it would send; ClosePosition is checked against
    // MSG_TRADE.
    const std::pair<Request, int> requests[] = {
        {&dealing::Accounts::Trade, dealing::MSG_TRADE},
        {&dealing::Accounts::ChangeLimits, dealing::MSG_CHANGE_LIMITS},
        {&dealing::Accounts::ChangePosition, dealing::MSG_CHANGE_POSITION},
        {&dealing::Accounts::ClosePosition, dealing::MSG_TRADE},
        {&dealing::Accounts::CloseSession, dealing::MSG_CLOSE_SESSION},
    };
    for (const auto& [request, id] : requests) {
        notices.clear();
        // Called through the member pointer, with no account set: each must return false, send
        // nothing and raise exactly one notice.
        EXPECT_FALSE((accounts.*request)());
        EXPECT_EQ(Count(id), size_t(0));
        ASSERT_EQ(notices.size(), size_t(1));
        // "Report", "To access this information please login to the platform"
        EXPECT_EQ(notices[0], QStringLiteral("<ma0109>|<Main0002>"));
    }
    // The dealing dialogs go even then.
    notices.clear();
    // The dialog needs an answer of 0 from the dealing module to return true.
    answers[dealing::MSG_OPEN_DIALOG] = [](intptr_t, intptr_t) { return 0; };
    EXPECT_TRUE(accounts.OpenDialog(5));
    EXPECT_EQ(Count(dealing::MSG_OPEN_DIALOG), size_t(1));
    EXPECT_TRUE(notices.empty());
}

TEST_F(AccountsClientTest, InstrumentEventsCompareNamesOnNineteenCharacters)
{
    const QByteArray demo = accountRecord(42, "demo", 3);
    // A 23-character name shows how much of it the subscription keeps.
    instruments = {"ABCDEFGHIJKLMNOPQRSTUVW"}; // 23 characters
    Fire(16002, &demo);
    ASSERT_EQ(accounts.Subscriptions().size(), size_t(1));
    const dealing::SubscriptionEntry entry = accounts.Subscriptions()[0];
    // The stored name is the first 19 characters followed by a zero byte.
    EXPECT_EQ(QByteArray(entry.name, 20), QByteArray("ABCDEFGHIJKLMNOPQRS\0", 20));

    struct Case {
        const char* name;
        int32_t itemWord;
        size_t unsubscribes;
    } cases[] = {
        {"ABCDEFGHIJKLMNOPQRSX", 1, 0},  // another item word: not ours
        {"ABCDEFGHIJKLMNOPQRT", 1, 0},   // differs within 19 characters
        {"ABCDEFGHIJKLMNOPQRSXYZ", 1, 1}, // differs only after 19: the same instrument
    };
    // The first case's item word is changed from 1 to 9 after initialisation, so it differs from
    // the subscription's word 1 even though its name also matches on the first 19 characters.
    cases[0].itemWord = 9;
    // The unsubscribe count is cumulative: it stays 0 for the first two cases and reaches 1 only
    // on the third, whose first 19 characters and item word both match.
    for (const Case& test : cases) {
        QByteArray item(int(dealing::INSTRUMENT_ITEM_SIZE), '\0');
        std::memcpy(item.data() + dealing::ITEM_HANDLE_OFFSET, &kQuotes, sizeof(kQuotes));
        std::memcpy(item.data() + dealing::ITEM_WORD_OFFSET, &test.itemWord, 4);
        std::strcpy(item.data() + dealing::ITEM_NAME_OFFSET, test.name);
        Fire(16012, &item);
        EXPECT_EQ(Count(dealing::MSG_UNSUBSCRIBE), test.unsubscribes) << test.name;
    }
    EXPECT_TRUE(accounts.Subscriptions().empty());
}

TEST_F(AccountsClientTest, SubscriptionRecordsSitAtTheirOffsets)
{
    const QByteArray demo = accountRecord(42, "demo", 3);
    instruments = {"EURUSD"};
    std::vector<QByteArray> keys;
    std::function<int(const std::any&)> callback;
    // Clearing first makes the subscribe count refer to this login only.
    host.sent.clear();
    Fire(16002, &demo);
    // The key of the 3231 request, byte by byte.
    const auto subscribes = host.WithId(dealing::MSG_SUBSCRIBE);
    ASSERT_EQ(subscribes.size(), size_t(1));
    ASSERT_EQ(accounts.Subscriptions().size(), size_t(1));
    dealing::SubscriptionEntry held = accounts.Subscriptions()[0];
    // Reads the held entry as raw bytes: handle at 0..7, item word at 8..11, host identity at
    // 12..19, name from 28 and four zero bytes at 60.
    QByteArray raw(reinterpret_cast<const char*>(&held), sizeof(held));
    intptr_t handle = 0;
    std::memcpy(&handle, raw.constData() + 0, 8);
    EXPECT_EQ(handle, kQuotes);
    EXPECT_EQ(raw.mid(8, 4), QByteArray("\x01\0\0\0", 4));
    intptr_t identity = 0;
    std::memcpy(&identity, raw.constData() + 12, 8);
    EXPECT_EQ(identity, host.Identity());
    EXPECT_EQ(raw.mid(28, 7), QByteArray("EURUSD\0", 7));
    EXPECT_EQ(raw.mid(60, 4), QByteArray(4, '\0'));

    // An update of another type answers 1; ours answers 0.
    EXPECT_EQ(accounts.OnSubscriptionUpdate(std::any(5)), 1);
    held.direction = 1;
    EXPECT_EQ(accounts.OnSubscriptionUpdate(std::any(held)), 0);
}

TEST_F(AccountsClientTest, TradingRequestCarriesTheAccountAndItsFlags)
{
    QByteArray seen;
    // Captures sizeof(dealing::TradingRequest) bytes from the request address, so the size check
    // below pins that struct at 44 bytes.
    answers[dealing::MSG_TRADE] = [&seen](intptr_t request, intptr_t) {
        seen = QByteArray(reinterpret_cast<const char*>(request), int(sizeof(dealing::TradingRequest)));
        return 0;
    };
    const QByteArray demo = accountRecord(42, "demo", 3);
    Fire(16002, &demo);
    EXPECT_TRUE(accounts.ClosePosition());
    ASSERT_EQ(seen.size(), 44);
    // Key 7 and id 42 come from the account record, followed by 20 zero bytes, a 1 at 28 and zeros
    // to the end.
    EXPECT_EQ(seen.mid(0, 4), QByteArray("\x07\0\0\0", 4));
    EXPECT_EQ(seen.mid(4, 4), QByteArray("\x2a\0\0\0", 4));
    EXPECT_EQ(seen.mid(8, 20), QByteArray(20, '\0'));
    EXPECT_EQ(seen.mid(28, 4), QByteArray("\x01\0\0\0", 4));
    EXPECT_EQ(seen.mid(32, 4), QByteArray(4, '\0'));
    EXPECT_EQ(seen.mid(36, 8), QByteArray(8, '\0'));
    EXPECT_TRUE(notices.empty());
}

TEST_F(AccountsClientTest, AccountTypeFollowsTheKind)
{
    // Pairs of record kind and expected account type: kinds 0 and 1 swap, 2 and 3 stay, and 9
    // becomes 4.
    const std::pair<int32_t, int> kinds[] = {{0, 1}, {1, 0}, {2, 2}, {3, 3}, {9, 4}};
    for (const auto& [kind, type] : kinds) {
        const QByteArray record = accountRecord(1, "a", 1, kind);
        // 16053 takes a whole record, so each kind is read from offset 263.
        Fire(16053, &record);
        EXPECT_EQ(accounts.AccountType(), type) << kind;
    }
    // Type 0 answers without asking the dealing module.
    const QByteArray typeZero = accountRecord(1, "a", 1, 1);
    // Kind 1 gives type 0 according to the table above. Clearing sent afterwards limits the
    // restriction count to the call below.
    Fire(16063, &typeZero);
    host.sent.clear();
    EXPECT_TRUE(accounts.IsTypeZeroOrRestricted());
    EXPECT_EQ(Count(dealing::MSG_GET_RESTRICTION), size_t(0));
}

class AccountWindowTest : public AccountsTest {
protected:
    void SetUp() override
    {
        AccountsTest::SetUp();
        // The base setup has already reached Started; this call continues from there to an open
        // window.
        window = testsupport::startModule(bus, module, testsupport::Stage::WindowOpen, testsupport::Stage::Started);
        ASSERT_NE(window, nullptr);
    }
    Gui::MainWindow* window = nullptr;
};

TEST_F(AccountWindowTest, LogoutWithoutPayloadBringsTheLoginFormBack)
{
    ASSERT_NE(window->GetMainTabPage()->LoginForm(), nullptr);
    const QByteArray demo = accountRecord(42, "demo", 3);
    Fire(16002, &demo);
    // Completes the login after the account event. Together they still rebuild the services only
    // once.
    module.Host().OnAccountLoggedIn();
    EXPECT_EQ(window->GetMainTabPage()->LoginForm(), nullptr);
    // The account set and the completed login of one login rebuild the services once.
    EXPECT_EQ(RelayCount(MSG_RECREATE_SERVICES), 1);
    // A logout without a payload still brings the form back and clears sessions once.
    Fire(16003, nullptr);
    EXPECT_NE(window->GetMainTabPage()->LoginForm(), nullptr);
    EXPECT_EQ(RelayCount(brisolt::MSG_CLEAR_SESSION), 1);
}

TEST_F(AccountWindowTest, ActiveInstrumentEvents)
{
#pragma pack(push, 1)
    // Packing leaves no padding: 510 bytes of UTF-16 name, then the identity.
    struct Payload {
        char16_t name[255];
        intptr_t identity;
    };
#pragma pack(pop)
    Payload payload {};
    // 12 bytes are the six UTF-16 units of the name; the zero fill terminates it.
    std::memcpy(payload.name, u"EURUSD", 12);
    // Both lambdas edit the same payload before copying it, so own carries the module's identity
    // and other carries 0x7777.
    const QByteArray own = [&] { payload.identity = module.GetIdentity(); return QByteArray(reinterpret_cast<const char*>(&payload), sizeof(payload)); }();
    const QByteArray other = [&] { payload.identity = 0x7777; return QByteArray(reinterpret_cast<const char*>(&payload), sizeof(payload)); }();

    Fire(bus::EVT_HIGHLIGHT_ACTIVE_INSTRUMENT, &own, false);
    EXPECT_EQ(window->GetMainTabPage()->CurrentInstrument(), QString());
    Fire(bus::EVT_HIGHLIGHT_ACTIVE_INSTRUMENT, nullptr, false);
    EXPECT_EQ(window->GetMainTabPage()->CurrentInstrument(), QString());
    // The own and null events must leave the instrument empty; only the foreign identity sets it.
    // Clearing here lets the count below refer to that event alone.
    bus.sent.clear();
    Fire(bus::EVT_HIGHLIGHT_ACTIVE_INSTRUMENT, &other, false);
    EXPECT_EQ(window->GetMainTabPage()->CurrentInstrument(), QStringLiteral("EURUSD"));
    EXPECT_EQ(Count(MSG_FIRE_EVENT), size_t(0));
    EXPECT_FALSE(module.IsHighlightSuppressed());
}

TEST_F(AccountWindowTest, GameModeStartingSetsTheFlagWithoutRetitling)
{
    window->setWindowTitle(QStringLiteral("marker"));
    // Event 1003 reaches the module itself, not the accounts listener.
    Fire(1003, nullptr, false);
    EXPECT_TRUE(module.Host().IsGameMode());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("marker"));
    // An apply in game mode fires no proxy settings.
    bus.sent.clear();
    // Applying properties while in game mode must fire no events.
    module.ReceiveMessage(0, MSG_APPLY_PROPERTIES, 0, 0);
    EXPECT_EQ(Count(MSG_FIRE_EVENT), size_t(0));
    Fire(1002, nullptr, false);
    EXPECT_FALSE(module.Host().IsGameMode());
    // Leaving game mode with 1002 retitles the window.
    EXPECT_NE(window->windowTitle(), QStringLiteral("marker"));
}

TEST_F(AccountWindowTest, TheTitleNamesGameModeWhileItIsOn)
{
    // The untouched title is the product text from the module's text table.
    const QString product = module.Host().Text("ma0008");
    EXPECT_EQ(window->windowTitle(), product);
    // 1003 alone keeps the title; 1001 names the mode; 1002 takes it away again.
    Fire(1003, nullptr, false);
    EXPECT_EQ(window->windowTitle(), product);
    Fire(1001, nullptr, false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora - Game Mode"));
    // A second 1001 leaves the title as it is instead of naming the mode twice.
    Fire(1001, nullptr, false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora - Game Mode"));
    Fire(1002, nullptr, false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora"));
}

TEST_F(AccountWindowTest, SavingTheDesktopLeavesOtherAccountsFilesAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Account folders resolve under a temporary directory, so the other account's file can be
    // inspected afterwards.
    bus.folders[brisolt::FOLDER_ACCOUNTS] = folder.path();
    QDir().mkpath(folder.path() + QStringLiteral("/other"));
    QFile otherFile(folder.path() + QStringLiteral("/other/userdesktop.xml"));
    ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
    otherFile.write("<MainWindow marker=\"other\"/>");
    otherFile.close();
    // The dealing module knows both accounts.
    bus.dealing[bus::MSG_DEALING_GET_ACCOUNT_COUNT] = [](intptr_t record, intptr_t) {
        reinterpret_cast<bus::AccountCountRecord*>(record)->count = 2;
        return 0;
    };
    // Writes only when the buffer holds at least two records. Names sit 8 bytes into each 312-byte
    // record, with the other account first and demo second.
    bus.dealing[bus::MSG_DEALING_GET_ACCOUNTS] = [](intptr_t record, intptr_t) {
        auto* request = reinterpret_cast<bus::AccountListRequest*>(record);
        char* records = reinterpret_cast<char*>(intptr_t(request->records));
        if (request->count >= 2 && records) {
            std::strcpy(records + 8, "other");
            std::strcpy(records + 312 + 8, "demo");
            request->count = 2;
        }
        return 0;
    };
    const QByteArray demo = accountRecord(42, "demo", 3);
    Fire(16002, &demo);
    // Clearing here limits the opened documents to those the save opens.
    bus.openedDocuments.clear();
    EXPECT_EQ(module.ReceiveMessage(0, brisolt::MSG_SAVE_ACCOUNT_DESKTOPS, 0, 0), 0);
    // One desktop opened: the logged-in account's.
    ASSERT_EQ(bus.openedDocuments.size(), size_t(1));
    EXPECT_EQ(bus.openedDocuments[0], folder.path() + QStringLiteral("/demo/userdesktop.xml"));
    // The other account's file must still hold its marker, byte for byte.
    QFile check(folder.path() + QStringLiteral("/other/userdesktop.xml"));
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("<MainWindow marker=\"other\"/>"));
}

} // namespace
