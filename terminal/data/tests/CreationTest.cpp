// Making items: base and derived items, numbering, restore mode, refusals and the records the
// owner sees.
#include "DataTestCore.h"

namespace {

using CreationTest = DataStoreTest;

TEST_F(CreationTest, SameDerivedDescriptionTwiceGivesOneBaseAndTwoNumberedDerivedItems)
{
    const DataDescriptor d = Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5);
    const intptr_t first = Create(d);
    const intptr_t second = Create(d);
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(core->DataStore().Count(), 3); // one base, two derived

    // The owner was asked for one base item and two derived items.
    int bases = 0, derived = 0;
    for (const OwnedItem& item : owned) {
        bases += item.kind == ITEM_KIND_BASE;
        derived += item.kind == ITEM_KIND_DERIVED;
    }
    EXPECT_EQ(bases, 1);
    EXPECT_EQ(derived, 2);
    const int32_t n1 = Number(first), n2 = Number(second);
    EXPECT_GT(n1, 0);
    EXPECT_GT(n2, 0);
    EXPECT_NE(n1, n2);

    // Both derived items have the base as their only source, and the base feeds them both.
    const OwnedItem* base = nullptr;
    for (const OwnedItem& item : owned)
        if (item.kind == ITEM_KIND_BASE)
            base = &item;
    ASSERT_NE(base, nullptr);
    for (intptr_t item : {first, second}) {
        int32_t index = 0;
        Send(MSG_ITEM_GET_SOURCE_INPUT_INDEX, item, reinterpret_cast<intptr_t>(&index));
        EXPECT_EQ(index, 1);
    }
    // The base's input entry was linked to the base; the derived entries to their items, with the
    // chain written at the entry's own offsets.
    const OwnerInputEntry* baseEntry = base->inputs.front();
    EXPECT_EQ(rawAt<intptr_t>(baseEntry, 1284), base->handle);
    EXPECT_EQ(rawAt<int32_t>(baseEntry, 1356), 0);
    const OwnerInputEntry* firstEntry = OwnedByHandle(first)->inputs.front();
    EXPECT_EQ(rawAt<intptr_t>(firstEntry, 1284), first);
    EXPECT_EQ(rawAt<intptr_t>(firstEntry, 1348), first);
    EXPECT_EQ(rawAt<int32_t>(firstEntry, 1356), 1);
    // Group keys of groupRequest -1 are per-item serials.
    const int32_t keyFirst = rawAt<int32_t>(firstEntry, 1360);
    const int32_t keySecond = rawAt<int32_t>(OwnedByHandle(second)->inputs.front(), 1360);
    EXPECT_NE(keyFirst, keySecond);

    // The owner's answered text came back into the creation record's descriptor.
    CreateItemRecord record {};
    record.owner = owner;
    record.descriptor = d;
    ASSERT_EQ(Send(MSG_ITEM_CREATE, &record), 0);
    EXPECT_EQ(rawAt<intptr_t>(&record, 1292), intptr_t(record.item));
    EXPECT_TRUE(utf16At(&record, 8 + 774, 255).startsWith(QStringLiteral("text ")));
}

TEST_F(CreationTest, RestoreModeSharesAnItemBetweenRequestsWithOneSavedNumber)
{
    const DataDescriptor d = Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5);
    SavingStateRecord on {1, 0};
    ASSERT_EQ(Send(MSG_SAVING_STATE, &on), 0);
    const intptr_t a = Create(d, 42);
    const intptr_t b = Create(d, 42);
    const intptr_t other = Create(d, 43);
    const intptr_t unnumbered = Create(d);
    ASSERT_NE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // A saved number raises the counter; an item without one waits for its number until the store
    // leaves restore mode.
    EXPECT_GT(Number(a), 42);
    EXPECT_GT(Number(other), Number(a));
    EXPECT_EQ(Number(unnumbered), ITEM_NUMBER_WAITING);
    SavingStateRecord off {0, 0};
    ASSERT_EQ(Send(MSG_SAVING_STATE, &off), 0);
    EXPECT_EQ(Number(unnumbered), Number(other) + 1);
    // Leaving restore mode forgot the saved numbers: the same number now makes a new item.
    EXPECT_NE(Create(d, 42), a);
}

TEST_F(CreationTest, SavedNumberOutsideRestoreModeIsIgnored)
{
    const DataDescriptor d = Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5);
    const intptr_t a = Create(d, 500);
    EXPECT_EQ(Number(a), 1);
    EXPECT_EQ(Create(d, 500) == a, false);
}

TEST_F(CreationTest, SavedNumberCountsWhileTheUndoSystemRestores)
{
    const DataDescriptor d = Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5);
    bool busy = true;
    core->DataStore().SetUndoBusyQuery([&busy] { return busy; });
    const intptr_t restored = Create(d, 500);
    EXPECT_EQ(Number(restored), 501);
    // Outside restore mode nothing is shared by saved number.
    EXPECT_NE(Create(d, 500), restored);
    busy = false;
    EXPECT_EQ(Number(Create(d, 9)), 503);
}

TEST_F(CreationTest, OwnerAnsweringAnUnknownModeGetsAStandAloneItem)
{
    createMode = 7;
    const intptr_t item = Create(Descriptor(QStringLiteral("RSI"), "Close", 'I', 14));
    ASSERT_NE(item, 0);
    EXPECT_EQ(core->DataStore().Count(), 1);
    ASSERT_EQ(owned.size(), 1u);
    EXPECT_EQ(owned.front().kind, ITEM_KIND_STANDALONE);
    EXPECT_EQ(core->DataStore().Find(item)->Kind(), ITEM_KIND_STANDALONE);
}

TEST_F(CreationTest, RefusedItemLeavesHandleZeroAndResultZero)
{
    struct Case {
        const char* what;
        int32_t mode;
        int32_t refuse;
        int32_t itemsLeft; // a base made before a refused derived item stays until a purge
    };
    for (const Case& c : {Case {"stand-alone", 0, ITEM_KIND_STANDALONE, 0}, Case {"base", 1, ITEM_KIND_BASE, 0},
                          Case {"derived", 1, ITEM_KIND_DERIVED, 1}}) {
        SCOPED_TRACE(c.what);
        createMode = c.mode;
        refuseKind = c.refuse;
        int result = -9;
        EXPECT_EQ(Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5), 0, &result), 0);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(core->DataStore().Count(), c.itemsLeft);
        EXPECT_EQ(Send(MSG_STORE_PURGE_UNUSED), 0);
        EXPECT_EQ(core->DataStore().Count(), 0);
    }
}

TEST_F(CreationTest, CalculatedItemIsMadeWithoutAskingTheOwner)
{
    auto record = std::make_unique<CalculatedItemRecord>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(CalculatedItemRecord));
    record->owner = owner;
    record->request.descriptor = Descriptor(QStringLiteral("SPREAD"), "Middle", 'I', 1);
    record->request.user = 77;
    record->request.calculate = reinterpret_cast<intptr_t>(&DataStoreTest::Calculate);
    EXPECT_EQ(Send(MSG_STORE_CREATE_CALCULATED_ITEM, record.get()), 0);
    const intptr_t item = rawAt<intptr_t>(record.get(), 2644);
    ASSERT_NE(item, 0);
    EXPECT_EQ(Number(item), ITEM_NUMBER_CALCULATED);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_ASK_CREATE_MODE), 0u);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_ASK_BASE_ITEM), 0u);
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_ADDED), 0u);
    EXPECT_EQ(Send(MSG_ITEM_CALCULATE, item, 4), 0);
    EXPECT_EQ(calculations[77], std::vector<int32_t>({4}));

    // A user word of 0 refuses it.
    record->request.user = 0;
    record->item = 5;
    EXPECT_EQ(Send(MSG_STORE_CREATE_CALCULATED_ITEM, record.get()), 0);
    EXPECT_EQ(intptr_t(record->item), 0);
}

TEST_F(CreationTest, SubscribingTwiceKeepsOneSubscriber)
{
    const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    Subscribe(item, 9);
    Subscribe(item, 9);
    ChangeRecord change {0, 1, 2};
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, item, reinterpret_cast<intptr_t>(&change)), 0);
    EXPECT_EQ(newData.size(), 1u);
}

} // namespace
