// The main window's message table (module/MessageTable.cpp): every identifier with and without the
// window, and null records.
#include "FakeBus.h"
#include "MainWindowOf.h"
#include "ModuleStart.h"

#include "brisolt/Brisolt.h"
#include "brisolt/forms/FormDialogs.h"
#include "brisolt/frames/MainTabPage.h"
#include "brisolt/module/BrisoltHost.h"
#include "brisolt/properties/MainProperties.h"
#include "brisolt/window/MainWindow.h"
#include "brisolt/window/StatusBar.h"
#include "common_data/Levels/Levels.h"
#include "common_data/StatusBarRecords.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QQmlContext>
#include <QWidget>

#include <cstring>
#include <functional>

namespace {

// Every test gets a fresh bus and a module already taken to the Started stage. The window stays
// closed, so a test can check answers before the window and then open it with OpenWindow.
class MessageTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureApplication();
        // This goes from nothing to Started: the information block is filled, the module is
        // attached, and then MSG_REGISTER_COMPONENTS and MSG_START follow. MSG_CREATE_MAIN_WINDOW
        // is not sent.
        testsupport::startModule(bus, module, testsupport::Stage::Started);
    }
    // startModule leaves stopping to the test, so the module is stopped here after each test.
    void TearDown() override { module.ReceiveMessage(0, MSG_STOP, 0, 0); }

    // The sender is always 0. The first and second arguments are usually a record pointer passed
    // through word(); the default of 0 sends a null record.
    int Send(int id, intptr_t first = 0, intptr_t second = 0) { return module.ReceiveMessage(0, id, first, second); }
    void OpenWindow()
    {
        // This carries on from Started, so only MSG_CREATE_MAIN_WINDOW is sent. A fatal failure
        // here leaves only this helper, so the calling test keeps running.
        ASSERT_NE(testsupport::startModule(bus, module, testsupport::Stage::WindowOpen, testsupport::Stage::Started), nullptr);
    }
    void GameMode(int code)
    {
        // The event names this module by its identity and its address. Its code selects the
        // game-mode change, as in the cases of ProxySettingsAreOffInGameMode: 1003 for starting,
        // 1001 for on, and 1002 for ended.
        FXEvent event {};
        event.identity = module.GetIdentity();
        event.module = reinterpret_cast<intptr_t>(&module);
        event.code = code;
        ASSERT_EQ(Send(MSG_EVENT_NOTIFY, reinterpret_cast<intptr_t>(&event)), 0);
    }

    // The bus is declared before the module, so the module is destroyed first while the bus still
    // exists.
    FakeBus bus;
    Brisolt module;
};

// Message parameters are integers, so any record pointer is passed as its address.
template <class T>
intptr_t word(T* record)
{
    return reinterpret_cast<intptr_t>(record);
}

// A 3578 record byte by byte: server key at 0, state at 4, sub-state at 8, UTF-16 text at 12.
QByteArray connectionRecord(int32_t server, int32_t state, const QString& text)
{
    // There are 12 header bytes and room for 1024 UTF-16 units. The sub-state stays zero. The text
    // must be shorter than 1024 units so that the zero fill ends it: "Srv A" takes bytes 12 to 21,
    // and byte 22 onward stays zero.
    QByteArray bytes(12 + 2 * 1024, '\0');
    std::memcpy(bytes.data(), &server, 4);
    std::memcpy(bytes.data() + 4, &state, 4);
    std::memcpy(bytes.data() + 12, text.utf16(), size_t(text.size()) * 2);
    return bytes;
}

// A 3593 record: empty flag at byte 0, UTF-16 label at 2, percent at 2052.
QByteArray progressRecord(const QString& label, int32_t percent)
{
    // Byte 0 is left zero, and the progress view then reports a non-empty state. The label must
    // end before byte 2052, where the percent begins.
    QByteArray bytes(2056, '\0');
    std::memcpy(bytes.data() + 2, label.utf16(), size_t(label.size()) * 2);
    std::memcpy(bytes.data() + 2052, &percent, 4);
    return bytes;
}

TEST_F(MessageTableTest, AnswersOfEveryIdentifierWithAndWithoutWindow)
{
    // Per identifier: the answer to a null record (the same before and after the window opens)
    // and, where the window does something a user or a sender sees, a real record sent once
    // without the window and once with it, with what each must leave.
    struct Case {
        // This is the message identifier under test.
        int id;
        // This is the answer to a null record, expected both before and after the window opens.
        int nullAnswer;
        // When empty, only the null-record answer is checked for this identifier. When set, the
        // function is called with false before the window and with true after it.
        std::function<void(bool window)> real;
    };
    // The lambdas capture this by reference, so they see the window once it is assigned after
    // OpenWindow.
    Gui::MainWindow* window = nullptr;
    // This yields null when there is no window or no status bar, so the ASSERT_NE in the callers
    // stops the case instead of dereferencing null.
    auto statusView = [&window] {
        return window && window->GetStatusBar() ? window->GetStatusBar()->GetView() : nullptr;
    };
    const Case cases[] = {
        {brisolt::MSG_GET_MAIN_PROPERTIES, 1, {}},
        {brisolt::MSG_SELECT_INSTRUMENT_BY_NAME, 1,
         [&](bool open) {
             // A UTF-16 literal is passed directly. The answer is 0 either way, but only an open
             // window changes the Home page's instrument.
             EXPECT_EQ(Send(brisolt::MSG_SELECT_INSTRUMENT_BY_NAME, word(u"EURUSD")), 0);
             if (open) {
                 EXPECT_EQ(window->GetMainTabPage()->CurrentInstrument(), QStringLiteral("EURUSD"));
             }
         }},
        {brisolt::MSG_IS_MAIN_WINDOW_MODULE, 0,
         [&](bool) {
             // The value is preset to 7 so that any write shows. Both with and without the window,
             // the module writes 1.
             int32_t answer = 7;
             EXPECT_EQ(Send(brisolt::MSG_IS_MAIN_WINDOW_MODULE, word(&answer)), 0);
             EXPECT_EQ(answer, 1);
         }},
        {brisolt::MSG_HAS_DEAL_SELECTION, 1,
         [&](bool open) {
             // Nothing is selected on a fresh desktop; without the window nothing is written.
             int32_t answer = 7;
             // With the window, the answer is 0 and the value 0 is written. Without it, the answer
             // is 1 and the preset 7 remains.
             EXPECT_EQ(Send(brisolt::MSG_HAS_DEAL_SELECTION, word(&answer)), open ? 0 : 1);
             EXPECT_EQ(answer, open ? 0 : 7);
         }},
        {brisolt::MSG_GET_COMPONENT_FRAME, 1, {}},
        {brisolt::MSG_REQUEST_LEVEL, 0,
         [&](bool open) {
             auto levels = module.GetLevelsManager();
             ASSERT_TRUE(levels);
             const int before = levels->GetLevel();
             // Level 3 must differ from the current level, or the check below could not tell
             // whether anything changed.
             ASSERT_NE(before, 3);
             EXPECT_EQ(Send(brisolt::MSG_REQUEST_LEVEL, 3), 0);
             // The window tells every module; the relay brings the level back to this one.
             EXPECT_EQ(levels->GetLevel(), open ? 3 : before);
             size_t announced = 0;
             // bus.sent is cleared before each case, so only relays caused by this request are
             // counted. Each relay's record begins with a RelayRecord whose id is compared.
             for (const SentMessage* relay : bus.WithId(MSG_SEND_TO_ALL_MODULES)) {
                 RelayRecord record {};
                 std::memcpy(&record, relay->record.constData(), sizeof(record));
                 announced += record.id == MSG_LEVEL_CHANGED ? 1 : 0;
             }
             EXPECT_EQ(announced, open ? 1u : 0u);
         }},
        {brisolt::MSG_SET_MAIN_TAB_FLAG, 1, {}},
        {brisolt::MSG_CONNECTION_STATE, 1,
         [&](bool open) {
             // The record carries server key 0, state 1 and the server name "Srv A". Without the
             // window the answer is 1 and there is nothing further to check.
             const QByteArray record = connectionRecord(0, 1, QStringLiteral("Srv A"));
             EXPECT_EQ(Send(brisolt::MSG_CONNECTION_STATE, word(record.constData())), open ? 0 : 1);
             if (!open)
                 return;
             ASSERT_NE(statusView(), nullptr);
             EXPECT_EQ(statusView()->statusTitle(), QStringLiteral("Not connected to server"));
             EXPECT_TRUE(statusView()->statusDescription().startsWith(QStringLiteral("Dealer Server: Srv A Connected")));
         }},
        {brisolt::MSG_SAVE_ACCOUNT_DESKTOPS, 0, {}},
        {brisolt::MSG_GET_GAME_MODE_INFO, 1,
         [&](bool) {
             // Every byte is filled with 0x5a, so the zero at byte 0 can only come from the
             // module. Outside game mode this holds with or without the window.
             QByteArray record(sizeof(bus::GameModeInfoRecord), '\x5a');
             EXPECT_EQ(Send(brisolt::MSG_GET_GAME_MODE_INFO, word(record.data())), 0);
             EXPECT_EQ(record.at(0), '\0');
         }},
        {brisolt::MSG_CLOSE_ALL_DIALOGS, 0,
         [&](bool open) {
             if (!open) {
                 EXPECT_EQ(Send(brisolt::MSG_CLOSE_ALL_DIALOGS), 0);
                 return;
             }
             // The dialog is parented to the window so that closing all dialogs reaches it.
             // WA_DeleteOnClose is off so that it survives the close, its result can be read, and
             // the test deletes it.
             auto* dialog = new QDialog(window);
             dialog->setAttribute(Qt::WA_DeleteOnClose, false);
             dialog->show();
             ASSERT_TRUE(dialog->isVisible());
             EXPECT_EQ(Send(brisolt::MSG_CLOSE_ALL_DIALOGS), 0);
             EXPECT_FALSE(dialog->isVisible());
             EXPECT_EQ(dialog->result(), QDialog::Rejected);
             delete dialog;
         }},
        {brisolt::MSG_SET_PROGRESS, 1,
         [&](bool open) {
             // This is the label "History" at 40 percent. With the window open, the progress model
             // must then hold both values and report itself as not empty.
             const QByteArray record = progressRecord(QStringLiteral("History"), 40);
             EXPECT_EQ(Send(brisolt::MSG_SET_PROGRESS, word(record.constData())), open ? 0 : 1);
             if (!open)
                 return;
             ASSERT_NE(statusView(), nullptr);
             Gui::ProgressModel* progress = statusView()->GetProgressModel();
             EXPECT_EQ(progress->currentPercent(), 40);
             EXPECT_EQ(progress->label(), QStringLiteral("History"));
             EXPECT_FALSE(progress->empty());
         }},
        {brisolt::MSG_MAIN_WINDOW_ACKNOWLEDGE, 1, {}},
        {MSG_GET_MAIN_WINDOW_HANDLE, 0, {}},
        {3503, 0, {}},
        {3586, 0, {}},
    };
    // Null records go first, before any real record can change the module's state.
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.id), c.nullAnswer) << "null record without window: " << c.id;
    for (const Case& c : cases) {
        if (!c.real)
            continue;
        SCOPED_TRACE(testing::Message() << "without window: " << c.id);
        // The sent messages are cleared per case, so bus.WithId inside a case sees only the
        // messages that case caused.
        bus.sent.clear();
        c.real(false);
    }
    OpenWindow();
    window = mainWindowOf(module);
    ASSERT_NE(window, nullptr);
    // The null-record answers must be the same with the window as before it.
    for (const Case& c : cases)
        EXPECT_EQ(Send(c.id), c.nullAnswer) << "null record with window: " << c.id;
    for (const Case& c : cases) {
        if (!c.real)
            continue;
        SCOPED_TRACE(testing::Message() << "with window: " << c.id);
        bus.sent.clear();
        c.real(true);
    }
}

TEST_F(MessageTableTest, WindowHandleIsTheWidgetAndUntouchedBeforeTheWindow)
{
    // The handle is preset to 0x5a5a, so the first send must leave it untouched while no window
    // exists.
    intptr_t handle = 0x5a5a;
    EXPECT_EQ(Send(MSG_GET_MAIN_WINDOW_HANDLE, word(&handle)), 0);
    EXPECT_EQ(handle, 0x5a5a);
    OpenWindow();
    EXPECT_EQ(Send(MSG_GET_MAIN_WINDOW_HANDLE, word(&handle)), 0);
    // The expected value is cast to QWidget* first, because the QWidget base may sit at a
    // different address inside a MainWindow.
    EXPECT_EQ(handle, word(static_cast<QWidget*>(mainWindowOf(module))));
    EXPECT_EQ(applicationWidgetFromHandle(handle), mainWindowOf(module));
    // After the stop the window is gone. TearDown then sends MSG_STOP once more.
    module.ReceiveMessage(0, MSG_STOP, 0, 0);
    EXPECT_EQ(mainWindowOf(module), nullptr);
}

TEST_F(MessageTableTest, ProxySettingsAreOffInGameMode)
{
    auto* properties = module.Host().GetMainModuleProperties();
    ASSERT_NE(properties, nullptr);
    // The proxy is switched on with host "proxy.example" before any case, so that only game mode
    // can turn it off.
    properties->SetBool(main::PROXY_GROUP, main::PROXY_USE, true);
    properties->SetString(main::PROXY_GROUP, main::PROXY_ADDRESS, QStringLiteral("proxy.example"));
    struct Case {
        const char* what;
        int code; // 0: no game-mode event
        int32_t useProxy;
    };
    // The cases run in order and the game-mode state carries over between them. Starting (1003)
    // and on (1001) both give useProxy 0. Ended (1002) gives 1 again. The host and port stay the
    // same throughout.
    const Case cases[] = {{"outside game mode", 0, 1}, {"game mode starting", 1003, 0}, {"game mode on", 1001, 0},
                          {"game mode ended", 1002, 1}};
    for (const Case& c : cases) {
        if (c.code)
            GameMode(c.code);
        brisolt::ProxySettingsRecord record;
        // The record is zeroed so that no leftover bytes can pass the host check.
        std::memset(&record, 0, sizeof(record));
        EXPECT_EQ(Send(brisolt::MSG_GET_MAIN_PROPERTIES, word(&record)), 0) << c.what;
        const int32_t useProxy = record.useProxy;
        const int32_t port = record.port;
        EXPECT_EQ(useProxy, c.useProxy) << c.what;
        EXPECT_STREQ(record.host, "proxy.example") << c.what;
        EXPECT_EQ(port, 3128) << c.what;
    }
}

TEST_F(MessageTableTest, ComponentFrameAnswersOneAndZeroesTheKindWhenItCannot)
{
    // Every kind in the list gets the answer 1 and has its first four bytes zeroed.
    OpenWindow();
    // {int32 kind; window at +4}, 12 bytes; a sentinel behind them stays.
    for (int32_t kind : {1, 2, 0, -1}) {
        QByteArray record(16, '\x5a');
        std::memcpy(record.data(), &kind, 4);
        const intptr_t window = 0x77;
        std::memcpy(record.data() + 4, &window, 8);
        EXPECT_EQ(Send(brisolt::MSG_GET_COMPONENT_FRAME, word(record.data())), 1) << kind;
        EXPECT_EQ(record.mid(0, 4), QByteArray(4, '\0')) << kind;
        EXPECT_EQ(record.mid(4, 8), QByteArray("\x77\0\0\0\0\0\0\0", 8)) << kind;
        // Bytes 12 to 15 are outside the record and must keep their 0x5a fill.
        EXPECT_EQ(record.mid(12), QByteArray(4, '\x5a')) << kind;
    }
}

TEST_F(MessageTableTest, GameModeInfoWritesTheTitleOnlyInGameMode)
{
    QByteArray record(sizeof(bus::GameModeInfoRecord), '\x5a');
    EXPECT_EQ(Send(brisolt::MSG_GET_GAME_MODE_INFO, word(record.data())), 0);
    EXPECT_EQ(record.at(0), '\0');
    // Byte 1 and the title stay as the sender set them.
    EXPECT_EQ(record.mid(1), QByteArray(sizeof(bus::GameModeInfoRecord) - 1, '\x5a'));

    // In game mode, byte 0 becomes 1, byte 1 keeps the fill, and bytes 2 to 19 hold the nine
    // UTF-16 units of "Game Mode". Everything from byte 20 to the end is zeroed.
    GameMode(1001);
    record.fill('\x5a');
    EXPECT_EQ(Send(brisolt::MSG_GET_GAME_MODE_INFO, word(record.data())), 0);
    EXPECT_EQ(record.at(0), '\x01');
    EXPECT_EQ(record.at(1), '\x5a');
    QByteArray title = QByteArray::fromRawData(reinterpret_cast<const char*>(u"Game Mode"), 18);
    EXPECT_EQ(record.mid(2, 18), title);
    EXPECT_EQ(record.mid(20), QByteArray(sizeof(bus::GameModeInfoRecord) - 20, '\0'));
}

TEST_F(MessageTableTest, SaveAccountDesktopsWithoutDealingModuleSavesNothing)
{
    // No dealing partner is set in this test, so neither the accounts request nor the document
    // open may appear on the bus.
    EXPECT_EQ(Send(brisolt::MSG_SAVE_ACCOUNT_DESKTOPS), 0);
    EXPECT_TRUE(bus.WithId(brisolt::MSG_DEALING_GET_ACCOUNTS).empty());
    EXPECT_TRUE(bus.WithId(MSG_OPEN_XML_DOCUMENT).empty());
}

TEST_F(MessageTableTest, MainPropertyMessagesReachTheMainPropertyService)
{
    intptr_t container = 0;
    EXPECT_EQ(Send(brisolt::MSG_GET_MAIN_PROPERTY_CONTAINER, word(&container)), 0);
    // The answer is the address of the properties' own container.
    EXPECT_EQ(container, word(&module.Host().GetMainModuleProperties()->Container()));
    // Once SERVICE_MAIN_PROPERTIES is unregistered, both the container request and the serialize
    // request answer 1.
    module.UnregisterService(SERVICE_MAIN_PROPERTIES);
    EXPECT_EQ(Send(brisolt::MSG_GET_MAIN_PROPERTY_CONTAINER, word(&container)), 1);
    EXPECT_EQ(Send(brisolt::MSG_SERIALIZE_MAIN_PROPERTIES, word(&container)), 1);
}

} // namespace

namespace {

// The keyring is read later than the window opens, so these tests poll the event loop for it.
class CredentialsTest : public MessageTableTest {
protected:
    // The keyring is read once the window has drawn itself.
    void OpenWindowAndWaitForTheKeyring()
    {
        OpenWindow();
        WaitForTheKeyring();
    }
    void WaitForTheKeyring()
    {
        QElapsedTimer waited;
        waited.start();
        // The event loop runs in 20 ms slices for at most 5 seconds until the bus records a
        // keyring load. The assert afterward requires exactly one load.
        while (bus.keyring.loads == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(bus.keyring.loads, 1);
    }
    std::vector<QByteArray> ProxyEvents() const
    {
        std::vector<QByteArray> records;
        // Only MSG_FIRE_EVENT records of exactly 776 bytes are counted.
        for (const SentMessage* message : bus.WithId(MSG_FIRE_EVENT))
            if (message->record.size() == 776)
                records.push_back(message->record);
        return records;
    }
};

TEST_F(CredentialsTest, StoredCredentialsReachTheProxyRecordAndTheEvent)
{
    bus.keyring = {true, QStringLiteral("alice"), QStringLiteral("s3cret"), 0, 0};
    OpenWindow();
    // Not before the window's first picture: the read waits for the event loop and the paint.
    EXPECT_EQ(bus.keyring.loads, 0);
    EXPECT_TRUE(ProxyEvents().empty());
    WaitForTheKeyring();
    const auto events = ProxyEvents();
    ASSERT_EQ(events.size(), size_t(1));
    // The user text is at byte 264 and the password text at byte 519, each eight characters
    // followed by a terminating zero.
    EXPECT_EQ(events[0].mid(264, 9), QByteArray("YWxpY2U=\0", 9));
    EXPECT_EQ(events[0].mid(519, 9), QByteArray("czNjcmV0\0", 9));
    brisolt::ProxySettingsRecord record;
    std::memset(&record, 0, sizeof(record));
    EXPECT_EQ(Send(brisolt::MSG_GET_MAIN_PROPERTIES, word(&record)), 0);
    // The properties record carries the same user text as the event.
    EXPECT_STREQ(record.user, "YWxpY2U=");
}

TEST_F(CredentialsTest, GameModeFiresNoProxySettings)
{
    bus.keyring = {true, QStringLiteral("alice"), QStringLiteral("s3cret"), 0, 0};
    // Game mode is on before the window opens, so neither the keyring read nor an apply may fire
    // the proxy event.
    GameMode(1001);
    OpenWindowAndWaitForTheKeyring();
    EXPECT_TRUE(ProxyEvents().empty());
    Send(MSG_APPLY_PROPERTIES, 0, 0);
    EXPECT_TRUE(ProxyEvents().empty());
    // After game mode ends, one apply fires exactly one proxy event.
    GameMode(1002);
    Send(MSG_APPLY_PROPERTIES, 0, 0);
    EXPECT_EQ(ProxyEvents().size(), size_t(1));
}

TEST_F(CredentialsTest, CredentialsInTheContainerMoveToTheStoreAtTheSave)
{
    OpenWindowAndWaitForTheKeyring();
    // The settings apply a whole container with plain credentials.
    intptr_t address = 0;
    ASSERT_EQ(Send(brisolt::MSG_GET_MAIN_PROPERTY_CONTAINER, word(&address)), 0);
    auto* container = reinterpret_cast<levels::PropertyContainer*>(address);
    container->SetValue<QString>(5, 7, QStringLiteral("bob"));
    container->SetValue<QString>(5, 8, QStringLiteral("pw"));
    // The save moves both credentials into the keyring with a single store and empties them in the
    // container.
    EXPECT_EQ(Send(brisolt::MSG_SAVE_ALL_PROPERTIES), 0);
    EXPECT_EQ(bus.keyring.stores, 1);
    EXPECT_EQ(bus.keyring.user, QStringLiteral("bob"));
    EXPECT_EQ(bus.keyring.password, QStringLiteral("pw"));
    EXPECT_TRUE(container->GetValue<QString>(5, 7, QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(container->GetValue<QString>(5, 8, QStringLiteral("x")).isEmpty());
    // Nothing changed since: the next save stores nothing.
    Send(brisolt::MSG_SAVE_ALL_PROPERTIES);
    EXPECT_EQ(bus.keyring.stores, 1);
}

} // namespace

namespace {

TEST_F(MessageTableTest, DealingDialogsGoToTheDealingModuleWithTheirCode)
{
    int32_t seen = 0;
    // The handler records the int32 that the code argument points to, or -1 when the pointer is
    // null, and answers 0.
    bus.dealing[bus::MSG_DEALING_COMMAND] = [&seen](intptr_t, intptr_t code) {
        seen = code ? *reinterpret_cast<int32_t*>(code) : -1;
        return 0;
    };
    // This partner handle routes the dealing command to the bus handler set above.
    module.SetPartnerHandlesForTest(FakeBus::kDealing);
    EXPECT_TRUE(module.Host().OpenDealingDialog(4));
    EXPECT_EQ(seen, 4);
    // Nobody answers: a message form says so rather than nothing happening.
    module.SetPartnerHandlesForTest(0);
    QStringList told;
    // The hook records the message text of a FormMessage, or "?" for any other form, and rejects
    // the dialog so that the modal call returns.
    Gui::setModalHook([&told](Gui::QmlFormDialog& dialog) {
        auto* form = dynamic_cast<Gui::FormMessage*>(dialog.Form());
        told << (form ? form->RootContext()->contextProperty(QStringLiteral("message")).toString() : QStringLiteral("?"));
        dialog.reject();
    });
    EXPECT_FALSE(module.Host().OpenDealingDialog(4));
    // The hook is cleared so that later tests show dialogs normally.
    Gui::setModalHook({});
    EXPECT_EQ(told, QStringList {QStringLiteral("The dealing component did not answer: this function is not available now.")});
}

} // namespace
