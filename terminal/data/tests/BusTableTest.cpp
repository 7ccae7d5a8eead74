// What the core answers for handles the store does not hold: one never issued, one purged.
#include "DataTestCore.h"

namespace {

// Each row gives one message's expected bus result and, when checkWritten is set, the int32 that
// must replace the preset 77 at the start of the buffer.
struct UnknownCase {
    int id;
    int result;           // bus result
    int32_t written;      // value written into the int32 of the second parameter, when checked
    bool checkWritten;
};

class BusTableTest : public DataStoreTest {
protected:
    // A handle that once named an item: a derived item whose last subscriber left.
    intptr_t PurgedHandle()
    {
        // Creating this item also creates a base item beneath it. Once its only subscriber leaves,
        // the item is no longer live, but the test keeps its handle.
        const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
        EXPECT_NE(item, 0);
        Subscribe(item, 1);
        Unsubscribe(item, 1);
        EXPECT_FALSE(Live(item));
        return item;
    }
};

TEST_F(BusTableTest, UnknownHandlesAreAnsweredWithoutTouchingTheStore)
{
    const std::vector<UnknownCase> cases = {
        {MSG_ITEM_GET_NUMBER, 0, -1, true},
        {MSG_ITEM_GET_INPUT_COUNT, 0, 0, true},
        {MSG_ITEM_GET_SOURCE_INPUT_INDEX, 0, -1, true},
        {MSG_ITEM_GET_OWNER_MODULE, 1, 0, false},
        {MSG_ITEM_TO_OWNER_CHECKED_A, 1, 0, false},
        {MSG_ITEM_TO_OWNER_CHECKED_B, 1, 0, false},
        {MSG_ITEM_GET_DESCRIPTOR, 1, 0, false},
        {MSG_ITEM_OWNER_REQUEST, 1, 0, false},
        {MSG_ITEM_DERIVED_CHANGE, 1, 0, false},
        {MSG_ITEM_FORWARD_TO_SUBSCRIBER_TREE, -1, 0, false},
        {MSG_ITEM_SAVE_XML, -1, 0, false},
        {MSG_ITEM_LOAD_XML, -1, 0, false},
        {MSG_ITEM_GET_DESCRIPTION, -1, 0, false},
        {MSG_ITEM_GET_TITLE, -1, 0, false},
        {MSG_ITEM_COLLECT_SOURCES, -1, 0, false},
        {MSG_ITEM_SUBSCRIBE, 0, 0, false},
        {CORE_LOAD_REQUEST, -1, 0, false},
        {MSG_ITEM_SAVE_REQUEST, -1, 0, false},
    };
    const intptr_t purged = PurgedHandle();
    const size_t before = core->DataStore().Count();
    // Each case runs both for a handle the store never issued and for the purged one, and both
    // must give the same answers.
    for (intptr_t handle : {intptr_t(0x7654321), purged}) {
        for (const UnknownCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "id " << c.id << " handle " << handle);
            // A buffer large enough for every record, its first int32 preset.
            std::vector<char> buffer(4096, 0);
            const int32_t preset = 77;
            // The preset 77 lets the check tell a written 0 or -1 apart from an untouched buffer.
            std::memcpy(buffer.data(), &preset, 4);
            const int result = Send(c.id, handle, reinterpret_cast<intptr_t>(buffer.data()));
            EXPECT_EQ(result, c.result);
            if (c.checkWritten) {
                EXPECT_EQ(rawAt<int32_t>(buffer.data(), 0), c.written);
            }
        }
        // 3045 writes a whole word: 0 for an unknown item.
        intptr_t word = 99;
        EXPECT_EQ(Send(MSG_ITEM_GET_INPUT_VALUE, handle, reinterpret_cast<intptr_t>(&word)), 0);
        EXPECT_EQ(word, 0);
        // 3053 names the item inside an input entry.
        OwnerInputEntry entry {};
        entry.item = handle;
        int32_t index = 5;
        // This message takes the entry, not a handle, as its first parameter. The -1 replaces the
        // preset 5.
        EXPECT_EQ(Send(MSG_ITEM_GET_INPUT_INDEX, &entry, reinterpret_cast<intptr_t>(&index)), 0);
        EXPECT_EQ(index, -1);
        // 3120 and 3121 name the item in their record.
        ForwardRecord16 forward {};
        forward.item = handle;
        EXPECT_EQ(Send(MSG_ITEM_RECORD_TO_OWNER_A, &forward), 1);
        EXPECT_EQ(Send(MSG_ITEM_RECORD_TO_OWNER_B, &forward), 1);
        {
            ComponentQuery query {};
            intptr_t handles[1] = {0};
            query.count = 1;
            query.handles = handles;
            // For an unknown item the query's handle slot stays 0 and the answer is 1.
            EXPECT_EQ(Send(MSG_GET_LISTENER_COMPONENT, handle, reinterpret_cast<intptr_t>(&query)), 1);
            EXPECT_EQ(handles[0], 0);
        }
    }
    // The store's count is unchanged, so no lookup created or revived an item.
    EXPECT_EQ(core->DataStore().Count(), before);
    // Nothing reached a module for the unknown handles.
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_TO_OWNER_CHECKED_A), 0u);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_OWNER_REQUEST_FORWARDED), 0u);
}

TEST_F(BusTableTest, Answers3131OnlyForDerivedItemsAnd3093Always)
{
    const intptr_t derived = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    {
        intptr_t found = 0;
        // A derived item answers this message with its own handle.
        Send(MSG_ITEM_GET_BASE_DERIVED, derived, reinterpret_cast<intptr_t>(&found));
        EXPECT_EQ(found, derived);
    }
    // The base of the derived item is the only other item.
    intptr_t baseHandle = 0;
    for (intptr_t h : core->DataStore().Handles())
        if (h != derived)
            baseHandle = h;
    ASSERT_NE(baseHandle, 0);
    int32_t change[3] = {0, 0, 0};
    // Sent to the base, the change is refused with 1 and reaches no owner. Sent to the derived
    // item, it answers 0 and reaches the owner exactly once.
    EXPECT_EQ(Send(MSG_ITEM_DERIVED_CHANGE, baseHandle, reinterpret_cast<intptr_t>(change)), 1);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_DERIVED_CHANGE), 0u);
    EXPECT_EQ(Send(MSG_ITEM_DERIVED_CHANGE, derived, reinterpret_cast<intptr_t>(change)), 0);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_DERIVED_CHANGE), 1u);

    // A stand-alone item over the derived one collects its source and still answers -1.
    const intptr_t combined = StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {derived});
    intptr_t items[4] = {};
    SourceListRecord sources {reinterpret_cast<intptr_t>(items), 4};
    // The answer is -1 even though the sources were collected. The int32 at byte 8 of the record
    // counts the one source found, and items[0] names it.
    EXPECT_EQ(Send(MSG_ITEM_COLLECT_SOURCES, combined, reinterpret_cast<intptr_t>(&sources)), -1);
    EXPECT_EQ(rawAt<int32_t>(&sources, 8), 1);
    EXPECT_EQ(items[0], derived);
}

TEST_F(BusTableTest, NullRecordsOfCreationAndForwardingAnswerOne)
{
    EXPECT_EQ(Send(MSG_ITEM_CREATE, 0, 0), 1);
    EXPECT_EQ(Send(MSG_STORE_CREATE_CALCULATED_ITEM, 0, 0), 1);
    EXPECT_EQ(Send(MSG_ITEM_RELAY_TO_SUBSCRIBERS, 0, 0), 1);
    EXPECT_EQ(Send(MSG_SAVING_STATE, 0, 0), 1);
    EXPECT_EQ(core->DataStore().Count(), 0);
}

TEST_F(BusTableTest, ListenerComponentOfALiveItemNamesItsOwner)
{
    const intptr_t item = Create(Descriptor(QStringLiteral("GBPUSD"), "Bid", 'I', 1));
    ASSERT_NE(item, 0);
    ComponentQuery query {};
    intptr_t handles[2] = {0, 0};
    query.count = 2;
    query.handles = handles;
    EXPECT_EQ(Send(MSG_GET_LISTENER_COMPONENT, item, reinterpret_cast<intptr_t>(&query)), 0);
    EXPECT_STREQ(query.id.interfaceName, "DATAOWNER");
    EXPECT_STREQ(query.id.provider, "QUILLMAR");
    EXPECT_STREQ(query.id.name, "DataOwner");
    EXPECT_EQ(handles[0], owner);
    // One handle was written: handles[0] holds the owner, and the int32 at byte 765 of the query
    // holds 1.
    EXPECT_EQ(rawAt<int32_t>(&query, 765), 1);

    // No room for the handle: the names are filled, the answer is 1.
    ComponentQuery empty {};
    empty.count = 0;
    empty.handles = handles;
    EXPECT_EQ(Send(MSG_GET_LISTENER_COMPONENT, item, reinterpret_cast<intptr_t>(&empty)), 1);
    EXPECT_STREQ(empty.id.name, "DataOwner");
}

TEST_F(BusTableTest, ItemInformationAndOwnerWordKeepTheirOffsets)
{
    const intptr_t item = Create(Descriptor(QStringLiteral("USDJPY"), "Ask", 'I', 15));
    ASSERT_NE(item, 0);
    const OwnedItem* ownedItem = OwnedByHandle(item);
    ASSERT_NE(ownedItem, nullptr);

    std::vector<char> info(sizeof(ItemInfoRecord), 0);
    // The layout is checked byte by byte. It holds the owner at 0, the user at 8 and three
    // 255-byte names from 12. The descriptor starts at 777, with its 510-byte UTF-16 name, its
    // type at +510, a char at +765 and an int32 at +766. The item's number follows at 2061 and its
    // kind at 2065.
    EXPECT_EQ(Send(MSG_ITEM_GET_INFO, item, reinterpret_cast<intptr_t>(info.data())), 0);
    EXPECT_EQ(rawAt<intptr_t>(info.data(), 0), owner);
    EXPECT_EQ(rawAt<int32_t>(info.data(), 8), ownedItem->user);
    EXPECT_STREQ(info.data() + 12, "DATAOWNER");
    EXPECT_STREQ(info.data() + 267, "QUILLMAR");
    EXPECT_STREQ(info.data() + 522, "DataOwner");
    EXPECT_EQ(utf16At(info.data(), 777, 255), QStringLiteral("USDJPY"));
    EXPECT_STREQ(info.data() + 777 + 510, "Ask");
    EXPECT_EQ(info[777 + 765], 'I');
    EXPECT_EQ(rawAt<int32_t>(info.data(), 777 + 766), 15);
    EXPECT_EQ(rawAt<int32_t>(info.data(), 2061), Number(item));
    EXPECT_EQ(rawAt<int32_t>(info.data(), 2065), 0); // derived

    // The owner's word of 3045 is pointer-sized and comes back whole.
    intptr_t word = 0;
    EXPECT_EQ(Send(MSG_ITEM_GET_INPUT_VALUE, item, reinterpret_cast<intptr_t>(&word)), 0);
    // 0x1234567890 does not fit in 32 bits, so this equality shows the word came back without
    // being cut short.
    EXPECT_EQ(word, intptr_t(0x1234567890LL) + ownedItem->user);

    intptr_t ownerModule = 0;
    EXPECT_EQ(Send(MSG_ITEM_GET_OWNER_MODULE, item, reinterpret_cast<intptr_t>(&ownerModule)), 0);
    EXPECT_EQ(ownerModule, owner);
}

} // namespace
