// The message-store clients against a fake store on the bus: reading the account's messages
// into list models, message events, the pop-up and list requests, the message offer, and the
// list model's behaviour under QAbstractItemModelTester.
#include "common_data/msgstore/tests/FakeStoreBus.h"

#include "common_data/msgstore/MessageStorageClient.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QSignalSpy>

using namespace fake;

namespace {

// Every test here gets a fresh bus and module, and SetUp makes this fixture's bus the current one
// before the module is attached. That way, whatever goes through the static Bus::Callback reaches
// this test's bus.
class MessageClientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bus::Current() = &bus;
        module.Attach(&Bus::Callback, CORE, 0x55);
        module.SetIdentity(IDENTITY);
    }
    // Clearing the current bus keeps it from pointing at this fixture's bus, which is destroyed
    // along with the fixture.
    void TearDown() override { Bus::Current() = nullptr; }

    // The bus is declared before the module, so C++ destroys the module first, while the bus it
    // was attached to still exists.
    Bus bus;
    fake::Module module;
};

// Gives the message ids in row order, so one comparison checks both which messages the model holds
// and their order. It relies on GetItem returning an item for every row below rowCount.
std::vector<int> rowIds(const Msg::MessageListViewModel& model)
{
    std::vector<int> ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.push_back(model.GetItem(row)->GetID());
    return ids;
}

// Pins down the byte layout of a default-constructed MsgStoreMessage: its total size and the
// default value at each fixed offset. The clients send and receive these records as raw bytes at
// these offsets.
TEST(MessageRecordTest, FreshRecordBytesAtTheirOffsets)
{
    const MsgStoreMessage record;
    // Copies the whole object byte for byte, padding included, so each offset below is read
    // exactly as it would cross the bus.
    QByteArray bytes(reinterpret_cast<const char*>(&record), sizeof record);
    ASSERT_EQ(bytes.size(), 4672);
    EXPECT_EQ(at<int32_t>(bytes, 0), 0);
    EXPECT_EQ(at<int32_t>(bytes, 4), -1);
    EXPECT_EQ(at<int32_t>(bytes, 8), 0);
    EXPECT_EQ(at<int32_t>(bytes, 12), 2);
    EXPECT_EQ(at<int32_t>(bytes, 16), 1);
    EXPECT_EQ(at<int32_t>(bytes, 20), 0);
    EXPECT_EQ(at<int64_t>(bytes, 44), 0);
    EXPECT_EQ(bytes.at(24), 0);
    EXPECT_EQ(bytes.at(52), 0);
    EXPECT_EQ(bytes.at(564), 0);
    EXPECT_EQ(at<int32_t>(bytes, 4660), 0);
    EXPECT_EQ(at<intptr_t>(bytes, 4664), 0);
}

// LoadMessages over stores of different contents: which requests go out and what the model holds.
TEST_F(MessageClientsTest, LoadMessagesTable)
{
    // Each case sets the store's presence, its messages and its unreadable slots, then states the
    // requests LoadMessages should send and the rows and unread count it should produce.
    struct Case {
        const char* name;
        bool storePresent;
        std::map<int, StoredMessage> messages;
        bool expectReadAll;
        std::vector<int> expectedRows;
        std::vector<int32_t> expectedBodyBuffers; // one 7502 per entry, with this buffer length
        int unread;
        int32_t unreadable = 0; // messages the count takes in that no read returns
    };
    StoredMessage plain {"Title", "Preview", {}, 0, 0, 2, 0};
    StoredMessage withBody {"Bodied", "p", "hello", 1, 0, 0, 4}; // 5 bytes, no terminator
    StoredMessage read {"Read", "r", {}, 1, 0, 1, 0};
    const std::vector<Case> cases {
        {"no store component", false, {{1, plain}}, false, {}, {}, 0},
        {"empty store", true, {}, false, {}, {}, 0},
        {"three messages, one body", true, {{5, plain}, {9, withBody}, {2, read}}, true, {9, 5, 2}, {5}, 1},
        // Slots the store leaves as they were are no rows, and no unread messages.
        {"two unreadable beside two", true, {{5, plain}, {2, read}}, true, {5, 2}, {}, 1, 2},
        {"only unreadable ones", true, {}, true, {}, {}, 0, 3},
    };
    // A new client is built for each case after the bus is set up, and the sent log is cleared, so
    // SentWith counts only this case's requests.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.sent.clear();
        bus.storePresent = c.storePresent;
        bus.messages = c.messages;
        bus.unreadable = c.unreadable;
        Msg::MessageStorageClient client(&module);
        auto model = client.LoadMessages();
        ASSERT_TRUE(model);
        // A read-all request goes out only when the store is present and reports a nonzero count.
        // In "only unreadable ones" no message is stored, yet the unreadable count of 3 still
        // triggers the read.
        EXPECT_EQ(bus.SentWith(MSG_STORE_READ_ALL).size(), c.expectReadAll ? 1u : 0u);
        // Rows come out in descending id order whatever order the map holds them in: the stored
        // ids 2, 5 and 9 become rows {9, 5, 2}.
        EXPECT_EQ(rowIds(*model), c.expectedRows);
        const auto bodies = bus.SentWith(MSG_STORE_READ_MESSAGE);
        // Only messages that carry a body get a read-message request, one each, and its buffer
        // length is the body's byte count: 5 for "hello".
        ASSERT_EQ(bodies.size(), c.expectedBodyBuffers.size());
        for (size_t i = 0; i < bodies.size(); ++i) {
            EXPECT_EQ(bodies[i].target, STORE);
            EXPECT_EQ(bodies[i].second, 1);
            EXPECT_EQ(bodies[i].bodyBuffer, c.expectedBodyBuffers[i]);
            // A fresh record holds 0 at offset 4664, so a nonzero value here shows the client
            // fills that field before sending the body request.
            EXPECT_NE(at<intptr_t>(bodies[i].record, 4664), 0);
        }
        // The model's count and the client's count must agree in every case, the unreadable slots
        // included.
        EXPECT_EQ(model->GetUnreadCount(), c.unread);
        EXPECT_EQ(client.GetUnreadCount(), c.unread);
    }
}

// Checks the count and read-all requests sent for a named account, and how each stored field turns
// into a property and a role of the list model.
TEST_F(MessageClientsTest, ReadAllRequestLayoutAndFieldsOfTheViewModel)
{
    StoredMessage m;
    m.title = QByteArray(512, 'T');   // fills the field without a terminator
    m.preview = QByteArray("Pr\xc3\xa9view");
    m.body = QByteArray("B\0dy", 4);  // text ends at the first NUL
    m.time = 1700000000;
    m.iconType = 1;
    m.kind = 7;
    m.state = 0;
    bus.messages = {{42, m}};
    Msg::MessageStorageClient client(&module);
    auto model = client.LoadMessages(QStringLiteral("ACC1"));

    const auto count = bus.SentWith(MSG_STORE_GET_COUNT);
    ASSERT_EQ(count.size(), 1u);
    // The count request carries 0 as its first argument.
    EXPECT_EQ(count[0].first, 0);
    const auto all = bus.SentWith(MSG_STORE_READ_ALL);
    ASSERT_EQ(all.size(), 1u);
    // The read-all request is 12 bytes: a nonzero pointer at offset 0 and a 32-bit value at offset
    // 8, which is 1 here with one stored message.
    EXPECT_EQ(all[0].record.size(), 12);
    EXPECT_NE(at<intptr_t>(all[0].record, 0), 0);
    EXPECT_EQ(at<int32_t>(all[0].record, 8), 1);
    EXPECT_EQ(all[0].second, 0);

    ASSERT_EQ(model->rowCount(), 1);
    const Msg::MessageViewModel* item = model->GetItem(0);
    EXPECT_EQ(item->GetID(), 42);
    // All 512 characters come back even though the title has no terminator, so the read is bounded
    // by the field's size.
    EXPECT_EQ(item->GetHeader(), QString(512, QLatin1Char('T')));
    // The multibyte preview has to come back as the single accented character, so the preview
    // bytes are decoded as UTF-8.
    EXPECT_EQ(item->GetPreview(), QStringLiteral("Préview"));
    EXPECT_EQ(item->GetBody(), QStringLiteral("B"));
    EXPECT_EQ(item->GetTime().toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(item->GetTimeString(), QStringLiteral("14.11.2023 22:13:20"));
    EXPECT_EQ(item->GetIconType(), 1);
    EXPECT_EQ(item->GetNumber(), 7);
    EXPECT_FALSE(item->IsRead());
    // Role names are the property names in meta-object order.
    const int first = Msg::MessageListViewModel::FirstRole;
    EXPECT_EQ(model->roleNames().value(first), QByteArray("objectName"));
    EXPECT_EQ(model->roleNames().value(first + 1), QByteArray("Header"));
    EXPECT_EQ(model->roleNames().value(first + 10), QByteArray("ID"));
    EXPECT_EQ(model->data(model->index(0), first + 1).toString(), QString(512, QLatin1Char('T')));
    EXPECT_EQ(model->data(model->index(0), first + 10).toInt(), 42);
    // Only the property roles from FirstRole onward return data; DisplayRole gives an invalid
    // variant.
    EXPECT_FALSE(model->data(model->index(0), Qt::DisplayRole).isValid());
    EXPECT_EQ(client.GetUnreadCount(QStringLiteral("ACC1")), 1);
}

// Message events: which signals, in which order, and which reads.
TEST_F(MessageClientsTest, MessageEventsTable)
{
    // Three stored messages with ids 1 to 3. The event cases refer to them by id.
    bus.messages = {{1, {"one", "", "", 0, 0, 2, 0}}, {2, {"two", "", "", 1, 0, 2, 0}}, {3, {"three", "", "", 0, 0, 2, 0}}};
    MsgStoreMessage stored;
    stored.id = 2;
    const int32_t ids[] = {3, 1, 2};
    const int32_t someUnknown[] = {7, 3, 0}; // 7 and 0: ids no read of this account fills
    // Two stored records back to back as raw bytes: ids 3 and 1 lie a whole record apart.
    QByteArray twoRecords(2 * 4672, '\0');
    const int32_t firstId = 3;
    const int32_t secondId = 1;
    std::memcpy(twoRecords.data(), &firstId, sizeof firstId);
    // The second id sits exactly 4672 bytes in, the record size fixed by the layout test, so the
    // client has to step through the items by whole records.
    std::memcpy(twoRecords.data() + 4672, &secondId, sizeof secondId);
    // Each case sets the event code, the notice's kind, its items pointer and count, and whether
    // the identity or module is someone else's. It then states the expected signal order and the
    // ids delivered.
    struct Case {
        const char* name;
        int code;
        int32_t kind;
        intptr_t items;
        int32_t count;
        bool otherIdentity;
        bool otherModule;
        std::vector<std::string> expected;
        std::vector<int> expectedIds;
    };
    // Kinds 2 and 3 signal nothing. Kind 1 gives status then unread, kind 0 gives added then
    // unread. Ids with no stored message are dropped: with {7, 3, 0} and count 3 only id 3
    // remains, and with count 1 only 7 is looked at, so just unread fires.
    const std::vector<Case> cases {
        {"kind 2", EVT_MESSAGE_STATE_CHANGED, 2, intptr_t(ids), 3, false, false, {}, {}},
        {"kind 3", EVT_MESSAGE_STATE_CHANGED, 3, 0, 0, false, false, {}, {}},
        {"kind 1, three ids", EVT_MESSAGE_STATE_CHANGED, 1, intptr_t(ids), 3, false, false,
         {"status", "unread"}, {3, 1, 2}},
        {"kind 0, stored", EVT_MESSAGE_STORED, 0, intptr_t(&stored), 1, false, false, {"added", "unread"}, {2}},
        {"kind 1, two of three unknown", EVT_MESSAGE_STATE_CHANGED, 1, intptr_t(someUnknown), 3, false, false,
         {"status", "unread"}, {3}},
        {"kind 1, all unknown", EVT_MESSAGE_STATE_CHANGED, 1, intptr_t(someUnknown), 1, false, false, {"unread"}, {}},
        {"kind 0, two records", EVT_MESSAGE_STORED, 0, intptr_t(twoRecords.constData()), 2, false, false,
         {"added", "unread"}, {3, 1}},
        {"kind 0, stored elsewhere", EVT_MESSAGE_STORED, 0, intptr_t(someUnknown), 1, false, false, {"unread"}, {}},
        {"another identity", EVT_MESSAGE_STATE_CHANGED, 1, intptr_t(ids), 3, true, false, {}, {}},
        {"another module", EVT_MESSAGE_STATE_CHANGED, 1, intptr_t(ids), 3, false, true, {}, {}},
        {"window code", EVT_SHOW_MESSAGE_WINDOW, 1, intptr_t(ids), 3, false, false, {}, {}},
        {"null items", EVT_MESSAGE_STATE_CHANGED, 1, 0, 3, false, false, {}, {}},
        {"negative count", EVT_MESSAGE_STATE_CHANGED, 1, intptr_t(ids), -4, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bus.sent.clear();
        Msg::MessageStorageClient client(&module);
        std::vector<std::string> order;
        std::vector<int> got;
        // Each slot appends its tag to order and the ids it receives to got, so one vector check
        // covers both signal order and contents.
        QObject::connect(&client, &Msg::MessageStorageClient::messageAdded, [&](Msg::MessageList& list) {
            order.push_back("added");
            for (auto& m : list)
                got.push_back(m->GetID());
        });
        QObject::connect(&client, &Msg::MessageStorageClient::messageStatusChanged, [&](Msg::MessageList& list) {
            order.push_back("status");
            for (auto& m : list) {
                got.push_back(m->GetID());
                // Every message handed to the status signal has no QObject parent.
                EXPECT_EQ(m->parent(), nullptr);
            }
        });
        QObject::connect(&client, &Msg::MessageStorageClient::unreadMessagesCountChanged,
                         [&] { order.push_back("unread"); });
        // The notice holds the case's kind, its items pointer and count, and a fixed 1 as the last
        // field.
        MessageStateNotice notice {c.kind, c.items, c.count, 1};
        FXEvent event = eventFor(module, c.code, &notice, sizeof notice);
        if (c.otherIdentity)
            event.identity = OTHER_IDENTITY;
        if (c.otherModule)
            event.module = 0x1234;
        client.OnMessageEvent(&event);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(got, c.expectedIds);
        // A single read-messages request goes out exactly when some signal fires. In "all unknown"
        // the read is sent even though only unread fires.
        EXPECT_EQ(bus.SentWith(MSG_STORE_READ_MESSAGES).size(), c.expected.empty() ? 0u : 1u);
    }

    // A notice cut off before the end of its count, and a null one, read nothing and signal nothing.
    for (int size : {0, 4, 15}) {
        SCOPED_TRACE(size);
        bus.sent.clear();
        Msg::MessageStorageClient client(&module);
        int fired = 0;
        QObject::connect(&client, &Msg::MessageStorageClient::unreadMessagesCountChanged, [&] { ++fired; });
        MessageStateNotice notice {1, intptr_t(ids), 3, 1};
        FXEvent event = eventFor(module, EVT_MESSAGE_STATE_CHANGED, size ? &notice : nullptr, size);
        client.OnMessageEvent(&event);
        EXPECT_EQ(fired, 0);
        EXPECT_TRUE(bus.SentWith(MSG_STORE_READ_MESSAGES).empty());
    }
}

// The window client, the pop-up request at its raw offsets, and the message list request.
TEST_F(MessageClientsTest, ShowMessageWindowSendsThePopupRecord)
{
    // The arguments of ShowMessageWindow show up in the 40-byte record as follows: anchor at 0, 1
    // at 8, 200 and 180 at 12 and 16, the two zeros at 20 and 24, 77 at 28 and view at 32.
    Msg::MessageWindowClient client(&module);
    QObject anchor;
    QObject view;
    // ShowMessageWindow returns whatever the store writes into the answer, here 0x5151.
    bus.storeAnswer = 0x5151;
    EXPECT_EQ(client.ShowMessageWindow(200, 180, &anchor, 1, 0, 0, 77, &view), 0x5151);
    const auto popups = bus.SentWith(MSG_MESSAGE_POPUP);
    ASSERT_EQ(popups.size(), 1u);
    const QByteArray& r = popups[0].record;
    EXPECT_EQ(popups[0].target, STORE);
    // The pop-up request carries a nonzero second argument, while the read-all request above
    // carries 0.
    EXPECT_NE(popups[0].second, 0);
    ASSERT_EQ(r.size(), 40);
    EXPECT_EQ(at<intptr_t>(r, 0), intptr_t(&anchor));
    EXPECT_EQ(at<int32_t>(r, 8), 1);
    EXPECT_EQ(at<int32_t>(r, 12), 200);
    EXPECT_EQ(at<int32_t>(r, 16), 180);
    EXPECT_EQ(at<int32_t>(r, 20), 0);
    EXPECT_EQ(at<int32_t>(r, 24), 0);
    EXPECT_EQ(at<int32_t>(r, 28), 77);
    EXPECT_EQ(at<intptr_t>(r, 32), intptr_t(&view));

    // Without an account the store refuses and the answer slot stays 0.
    bus.accountOpen = false;
    EXPECT_EQ(client.ShowMessageWindow(200, 200, &anchor, 1, 0, 0, 1, &view), 0);
}

TEST_F(MessageClientsTest, MessageListRequestCarriesTheMainWindow)
{
    Msg::MessageStoreLink link(&module);
    bus.storeAnswer = 0x33;
    // Setting bits above the low 32 checks that the window value crosses the bus at full pointer
    // width and is not cut down to 32 bits.
    const intptr_t window = (intptr_t(5) << 32) | 0x10;
    EXPECT_EQ(link.NotifyMessageLinkActivated(window), 0x33);
    const auto sent = bus.SentWith(MSG_MESSAGE_LIST_OPEN);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(at<intptr_t>(sent[0].record, 0), window);
}

// Each window code and both message codes raise exactly one signal, and the tips code raises none.
// An event carrying another identity raises nothing, and neither does a null event.
TEST_F(MessageClientsTest, WindowClientEventsTable)
{
    struct Case {
        int code;
        bool ours;
        const char* expected;
    };
    const std::vector<Case> cases {
        {EVT_SHOW_MESSAGE_WINDOW, true, "show"},  {EVT_HIDE_MESSAGE_WINDOW, true, "hide"},
        {EVT_MOVE_MESSAGE_WINDOW, true, "move"},  {EVT_MESSAGE_STATE_CHANGED, true, "received"},
        {EVT_MESSAGE_STORED, true, "received"},   {EVT_SHOW_TIPS, true, ""},
        {EVT_SHOW_MESSAGE_WINDOW, false, ""},     {EVT_MESSAGE_STORED, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Msg::MessageWindowClient client(&module);
        std::string got;
        const FXEvent* seen = nullptr;
        // note builds a slot that appends a tag and keeps the event pointer. The tag is captured
        // by value because the outer lambda has returned by the time the slot runs.
        auto note = [&](const char* what) { return [&, what](const FXEvent* e) { got += what; seen = e; }; };
        QObject::connect(&client, &Msg::MessageWindowClient::ShowMsgWindowSignal, note("show"));
        QObject::connect(&client, &Msg::MessageWindowClient::HideMsgWindowSignal, note("hide"));
        QObject::connect(&client, &Msg::MessageWindowClient::MoveMsgWindowSignal, note("move"));
        QObject::connect(&client, &Msg::MessageWindowClient::MessageReceivedSignal, note("received"));
        FXEvent event = eventFor(module, c.code);
        if (!c.ours)
            event.identity = OTHER_IDENTITY;
        client.OnEvent(&event);
        // The null event comes after the real one, so if it raised anything the concatenated
        // string would no longer match.
        client.OnEvent(nullptr);
        EXPECT_EQ(got, c.expected);
        if (!got.empty()) {
            // The slot receives the very event that was passed in, not a copy of it.
            EXPECT_EQ(seen, &event);
        }
    }
}

TEST_F(MessageClientsTest, RegisteringListensWithTheModuleIdentity)
{
    Msg::MessageStorageClient storage(&module);
    Msg::MessageWindowClient window(&module);
    EXPECT_TRUE(storage.RegisterEvents());
    EXPECT_TRUE(window.RegisterEvents());
    const auto registered = bus.SentWith(MSG_REGISTER_EVENT_LISTENER);
    ASSERT_EQ(registered.size(), 2u);
    // Each registration record starts with the listener's name in a 255-character field, one name
    // per client.
    EXPECT_EQ(fieldText(registered[0].record.constData(), 255), QStringLiteral("Message state changed"));
    EXPECT_EQ(fieldText(registered[1].record.constData(), 255), QStringLiteral("Message window event"));
    for (const Sent& s : registered) {
        // After the name come the identity at offset 263, the module at 271 and -1 at 279. These
        // offsets are not aligned, so they are read through at.
        EXPECT_EQ(at<intptr_t>(s.record, 263), IDENTITY);
        EXPECT_EQ(at<intptr_t>(s.record, 271), intptr_t(&module));
        EXPECT_EQ(at<int32_t>(s.record, 279), -1);
    }
}

// The notifier's offer record, the store's refusal, and a store that registers late.
TEST_F(MessageClientsTest, OfferingAMessage)
{
    // With no store, SetMessageState fails before it sends any offer.
    bus.storePresent = false;
    Msg::MessageStateNotifier notifier(&module);
    EXPECT_FALSE(notifier.SetMessageState(151, 1)); // handle 0: the core answers -1
    EXPECT_TRUE(bus.SentWith(MSG_MESSAGE_OFFER).empty());

    bus.storePresent = true;
    EXPECT_TRUE(notifier.SetMessageState(151, 1));
    // SetMessageState returns true while the store answers 0 and false once the bus answers the
    // offer with 1.
    bus.offerResult = 1;
    EXPECT_FALSE(notifier.SetMessageState(152, 0));
    const auto offers = bus.SentWith(MSG_MESSAGE_OFFER);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0].target, STORE);
    EXPECT_EQ(offers[0].second, 0);
    // The first offer record is compared byte for byte against a fixed 12-byte table.
    EXPECT_EQ(offers[0].record, QByteArray("\x01\x00\x00\x00\x97\x00\x00\x00\x00\x00\x00\x00", 12));
}

// Builds a view model by value. The model's AddMessage takes it that way, and the type can be
// copied (see the copy test below).
Msg::MessageViewModel message(int id, const char* header, bool read = false)
{
    Msg::MessageViewModel m;
    m.SetID(id);
    m.SetHeader(QString::fromLatin1(header));
    m.SetRead(read);
    return m;
}

// Lower, higher and replaced ids keep the model consistent; rows stay in descending id.
TEST(MessageListModelTest, ModelTesterStaysSilentOnInsertsAndReplacement)
{
    Msg::MessageListViewModel model;
    // The tester is fatal, so any inconsistency between the model's signals and its rows aborts
    // the test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy rows(&model, &Msg::MessageListViewModel::rowCountChanged);

    model.AddMessage(message(5, "five"));
    model.AddMessage(message(3, "three"));
    model.AddMessage(message(9, "nine"));
    // A second id 5 replaces row 1 in place. That costs one dataChanged and no insert, which is
    // why there are only 3 inserts and 3 row-count signals for 4 calls.
    model.AddMessage(message(5, "five again", true));

    EXPECT_EQ(rowIds(model), std::vector<int>({9, 5, 3}));
    ASSERT_EQ(inserted.size(), 3);
    EXPECT_EQ(inserted[1].at(1).toInt(), 1); // 3 goes below 5
    EXPECT_EQ(inserted[2].at(1).toInt(), 0); // 9 goes on top
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(model.data(model.index(1), Msg::MessageListViewModel::FirstRole + 1).toString(),
              QStringLiteral("five again"));
    // Unread is 2: id 5 was replaced by a read message, and ids 3 and 9 are still unread.
    EXPECT_EQ(model.GetUnreadCount(), 2);
}

TEST(MessageListModelTest, SelectionAndRowsOutsideTheModel)
{
    Msg::MessageListViewModel model;
    QSignalSpy selected(&model, &Msg::MessageListViewModel::SelectedIndexChanged);
    model.SetSelectedIndex(2); // empty model: nothing
    EXPECT_EQ(model.GetSelectedIndex(), 0);
    EXPECT_EQ(selected.size(), 0);
    EXPECT_EQ(model.GetSelectedMessage(), nullptr);

    model.AddMessage(message(1, "one"));
    model.AddMessage(message(2, "two"));
    selected.clear();
    model.SetSelectedIndex(0); // the current value: nothing
    EXPECT_EQ(selected.size(), 0);
    // Index 0 is "two" because the higher id, 2, is inserted above id 1.
    EXPECT_EQ(model.GetSelectedMessageHeader(), QStringLiteral("two"));
    // On an empty model index 2 was ignored, but with two rows it is accepted and signalled even
    // though it equals the count. No message is selected, and header and body are empty.
    model.SetSelectedIndex(2); // equal to the count
    EXPECT_EQ(selected.size(), 1);
    EXPECT_EQ(model.GetSelectedMessage(), nullptr);
    EXPECT_EQ(model.GetSelectedMessageHeader(), QString());
    EXPECT_EQ(model.GetSelectedMessageBody(), QString());

    // Rows outside the model give a null item, a refused height and a height of 0. Data for them
    // is a valid but empty QString, not an invalid variant.
    for (int row : {-1, 2, 100}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(model.GetItem(row), nullptr);
        EXPECT_FALSE(model.SetItemHeight(row, 30));
        EXPECT_EQ(model.GetItemHeight(row), 0);
        const QVariant value = model.data(model.index(row), Msg::MessageListViewModel::FirstRole + 1);
        EXPECT_TRUE(value.isValid());
        EXPECT_EQ(value.typeId(), QMetaType::QString);
        EXPECT_TRUE(value.toString().isEmpty());
    }
    // Row 1 holds id 1, the lower of the two, and it accepts and returns the height 30.
    EXPECT_TRUE(model.SetItemHeight(1, 30));
    EXPECT_EQ(model.GetItemHeight(1), 30);
    EXPECT_EQ(model.GetItem(1)->GetID(), 1);
}

// Setting read to true twice emits one change, while setting isChecked to true and then false
// emits two. So a signal fires only when the value actually changes.
TEST(MessageListModelTest, ViewModelNotifiesOnlyOnChange)
{
    QObject owner;
    Msg::MessageViewModel m(&owner);
    QSignalSpy read(&m, &Msg::MessageViewModel::isReadChanged);
    QSignalSpy checked(&m, &Msg::MessageViewModel::isCheckedChanged);
    EXPECT_TRUE(m.setProperty("read", true));
    EXPECT_TRUE(m.setProperty("read", true));
    EXPECT_TRUE(m.setProperty("isChecked", true));
    EXPECT_TRUE(m.setProperty("isChecked", false));
    EXPECT_EQ(read.size(), 1);
    EXPECT_EQ(checked.size(), 2);
    // The copy keeps the original's QObject parent and its read state.
    const Msg::MessageViewModel copy(m);
    EXPECT_EQ(copy.parent(), &owner);
    EXPECT_TRUE(copy.IsRead());
}

} // namespace

// All tests run through fake::runTests.
int main(int argc, char** argv)
{
    return fake::runTests(argc, argv);
}
