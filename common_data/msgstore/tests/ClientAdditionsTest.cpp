// The storage client's delete, read-mark and add operations against the fake store, and the list
// model's check marks, read marks and removals under QAbstractItemModelTester.
#include "common_data/msgstore/tests/FakeStoreBus.h"

#include "common_data/msgstore/MessageStorageClient.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace fake;

namespace {

class ClientAdditionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bus becomes current before Attach, so every callback the module makes reaches this
        // fixture's bus. TearDown clears it again, so no later test can reach a destroyed bus.
        Bus::Current() = &bus;
        module.Attach(&Bus::Callback, CORE, 0x55);
        // IDENTITY lies above 2^32, so an event fired with it shows whether any 32-bit field cut
        // it.
        module.SetIdentity(IDENTITY);
    }
    void TearDown() override { Bus::Current() = nullptr; }

    Bus bus;
    fake::Module module;
};

// Builds a view model with only the id, the read flag and the header set.
Msg::MessageViewModel viewModel(int id, bool read = false, const QString& header = QString())
{
    Msg::MessageViewModel m;
    m.SetID(id);
    m.SetRead(read);
    m.SetHeader(header);
    return m;
}

} // namespace

TEST_F(ClientAdditionsTest, DeleteAndReadMarksTable)
{
    enum Op { Delete, MarkRead, MarkUnread };
    struct Case {
        const char* what;
        Op op;
        bool modelRead;
        int storeAnswer;
        bool result;
        int sentId;       // 0: nothing sent
        intptr_t extra;
        int countSignals;
    };
    // storeAnswer is what the store returns for the change or delete. The last two cases set it to
    // 1 yet expect success, because the client sends nothing when the flag already matches.
    const Case cases[] = {
        {"delete", Delete, false, 0, true, MSG_STORE_DELETE, 0, 1},
        {"delete refused", Delete, false, 1, false, MSG_STORE_DELETE, 0, 0},
        {"mark read", MarkRead, false, 0, true, MSG_STORE_CHANGE_STATE, 1, 1},
        {"mark unread", MarkUnread, true, 0, true, MSG_STORE_CHANGE_STATE, 0, 1},
        {"mark read refused", MarkRead, false, 1, false, MSG_STORE_CHANGE_STATE, 1, 0},
        {"already read", MarkRead, true, 1, true, 0, 0, 0},
        {"already unread", MarkUnread, false, 1, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is cleared and a fresh client is built each round, so sends and signals from one
        // case do not leak into the next.
        bus.sent.clear();
        bus.changeResult = c.storeAnswer;
        Msg::MessageStorageClient client(&module);
        QSignalSpy unread(&client, &Msg::MessageStorageClient::unreadMessagesCountChanged);
        const Msg::MessageViewModel message = viewModel(42, c.modelRead);
        const bool result = c.op == Delete ? client.DeleteMessage(message) : client.SetRead(message, c.op == MarkRead);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(unread.size(), c.countSignals);
        EXPECT_EQ(message.IsRead(), c.modelRead); // the flag waits for the store's notice
        std::vector<Sent> toStore;
        // Only sends to the store count here; calls to the core, such as event handle lookups, are
        // left out.
        for (const Sent& s : bus.sent)
            if (s.target == STORE)
                toStore.push_back(s);
        if (c.sentId == 0) {
            EXPECT_TRUE(toStore.empty());
            continue;
        }
        ASSERT_EQ(toStore.size(), 1u);
        EXPECT_EQ(toStore[0].id, c.sentId);
        // extra is the second argument the store receives: 1 to mark read, and 0 both to mark
        // unread and to delete.
        EXPECT_EQ(toStore[0].second, c.extra);
        EXPECT_EQ(at<int32_t>(toStore[0].record, 8), 1); // batch of one
        EXPECT_EQ(toStore[0].ids, std::vector<int32_t>({42}));
    }
}

TEST_F(ClientAdditionsTest, AddMessageFiresTheRecordInUtf8)
{
    Msg::MessageStorageClient client(&module);
    Msg::MessageViewModel message = viewModel(7, true, QStringLiteral("\u00DCberweisung"));
    message.SetPreview(QStringLiteral("Vorschau \u20AC"));
    message.SetBody(QStringLiteral("K\u00F6rper"));
    message.SetIconType(1);
    message.SetNumber(2);
    ASSERT_TRUE(client.AddMessage(message));
    ASSERT_EQ(bus.fired.size(), 1u);
    // Unary plus promotes the field to int, so gtest compares and prints it as a number.
    EXPECT_EQ(+bus.fired[0].code, 3012);
    EXPECT_STREQ(bus.fired[0].name, "New message event");
    EXPECT_EQ(+bus.fired[0].identity, IDENTITY);
    const QByteArray record = bus.firedData[0];
    // The record has a fixed size, and the offsets below index into it. The title starts at 52 and
    // the preview at 564, so the title field holds 512 bytes.
    ASSERT_EQ(record.size(), 4672);
    EXPECT_EQ(at<int32_t>(record, 0), 0);  // id: the store gives one
    EXPECT_EQ(at<int32_t>(record, 4), 2);  // kind
    EXPECT_EQ(at<int32_t>(record, 12), 1); // icon
    EXPECT_EQ(at<int32_t>(record, 16), 1); // pop-up
    EXPECT_EQ(at<int32_t>(record, 20), 1); // read: archive
    EXPECT_EQ(record.at(24), 0);           // no account
    EXPECT_GT(at<int64_t>(record, 44), 1700000000);
    // In UTF-8 the header's first letter is the two bytes C3 9C, followed by ten ASCII letters.
    EXPECT_EQ(record.mid(52, 12), QByteArray("\xC3\x9C" "berweisung\0", 12));
    EXPECT_EQ(record.mid(564, 13), QByteArray("Vorschau \xE2\x82\xAC\0", 13));
    // K, two bytes for the umlaut, then r, p, e, r make 7 bytes, and the terminator makes 8.
    EXPECT_EQ(at<int32_t>(record, 4660), 8); // "Körper" in UTF-8 and its terminator
}

TEST_F(ClientAdditionsTest, LongTextsAreCutAtACharacterBoundary)
{
    struct Case {
        QString header;
        int titleBytes;
    };
    // The 512-byte title keeps one byte for the terminator, so at most 511 bytes of text fit. 600
    // ASCII letters stop at 511, 255 two-byte characters fill 510, and 170 euro signs fill 510,
    // since a 171st would need 513.
    const Case cases[] = {
        {QString(600, QLatin1Char('a')), 511},
        {QString(300, QChar(0x00E9)), 510}, // two bytes each: the 256th would cut a character
        {QString(200, QChar(0x20AC)), 510}, // three bytes each
        {QString(), 0},
    };
    for (const Case& c : cases) {
        QByteArray body;
        const MsgStoreMessage record = Msg::MessageStorageClient::MakeRecord(viewModel(1, false, c.header), body);
        const QByteArray title(record.title, sizeof(record.title));
        // strnlen is bounded by the field size, so a title with no terminator cannot be read past
        // its field.
        EXPECT_EQ(int(strnlen(record.title, sizeof(record.title))), c.titleBytes);
        // Whole characters only: the bytes decode to the start of the header.
        const QString decoded = QString::fromUtf8(title.constData(), c.titleBytes);
        EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
        EXPECT_EQ(c.header.left(decoded.size()), decoded);
        EXPECT_EQ(int32_t(record.bodyLength), 1); // the empty body's terminator
    }
}

TEST(MessageListModelAdditions, ModelTesterStaysSilentThroughMarksAndRemovals)
{
    Msg::MessageListViewModel model;
    // Fatal mode aborts on the first model consistency violation, so every step below must keep
    // the model valid.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model.GetUnreadCount(), 0);
    for (int id : {3, 9, 5})
        model.AddMessage(viewModel(id));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy unread(&model, &Msg::MessageListViewModel::unreadMessagesCountChanged);
    QSignalSpy selected(&model, &Msg::MessageListViewModel::SelectedIndexChanged);
    QSignalSpy rows(&model, &Msg::MessageListViewModel::rowCountChanged);

    // The expected rows show the order 9, 5, 3. Marking 5 read changes row 1 and drops the unread
    // count from 3 to 2.
    model.UpdateReadState(viewModel(5, true));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0].at(0).value<QModelIndex>().row(), 1);
    EXPECT_EQ(unread.size(), 1);
    EXPECT_EQ(model.GetUnreadCount(), 2);
    model.UpdateReadState(viewModel(4, true)); // not in the model
    EXPECT_EQ(changed.size(), 1);

    model.SetCheckedById(3, true);
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[1].at(0).value<QModelIndex>().row(), 2);
    EXPECT_TRUE(model.GetItem(2)->IsChecked());
    model.SetCheckedById(4, true);
    EXPECT_EQ(changed.size(), 2);

    model.RemoveMessage(viewModel(9));
    ASSERT_EQ(removed.size(), 1);
    // The second argument of rowsRemoved is the first removed row: 9 was row 0, which leaves 5 and
    // 3.
    EXPECT_EQ(removed[0].at(1).toInt(), 0);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.GetItem(0)->GetID(), 5);
    // An id the model does not hold still announces its three signals.
    model.RemoveMessage(viewModel(4));
    // The totals after two removals are one selection signal and one row count signal per removal,
    // and for unread, one from the read mark plus one per removal.
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(selected.size(), 2);
    EXPECT_EQ(unread.size(), 3);
    EXPECT_EQ(rows.size(), 2);
}

int main(int argc, char** argv)
{
    return fake::runTests(argc, argv);
}
