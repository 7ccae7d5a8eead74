// New data through the item graph, merged states, purging and source changes.
#include "DataTestCore.h"

namespace {

// Fixture with helpers for one shared base under several derived items. It also has a capture of
// merged-state reports sent to the owner module. reports is not cleared by CaptureReports, so
// callers clear it themselves.
class PropagationTest : public DataStoreTest {
protected:
    // One base item with count derived items of the same description.
    std::vector<intptr_t> DerivedItems(int count)
    {
        // Every item is created from the same description; the tests then expect exactly one base
        // among the owned items, which BaseHandle looks up.
        std::vector<intptr_t> items;
        for (int i = 0; i < count; ++i)
            items.push_back(Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5)));
        return items;
    }
    intptr_t BaseHandle() const
    {
        // Returns the first owned item of base kind in list order, or 0 when there is none, so
        // callers check for a nonzero handle before using it.
        for (const OwnedItem& item : owned)
            if (item.kind == ITEM_KIND_BASE)
                return item.handle;
        return 0;
    }
    std::vector<MergedStateRecord> reports;
    void CaptureReports(int id)
    {
        // Replaces any earlier override. Only DataOwner messages with the given id are recorded,
        // reading the second argument as a merged-state record. Every message, recorded or not,
        // gets INT32_MIN back.
        override = [this, id](const char* module, int message, intptr_t, intptr_t second) {
            if (std::string(module) == "DataOwner" && message == id)
                reports.push_back(*reinterpret_cast<const MergedStateRecord*>(second));
            return INT32_MIN;
        };
    }
};

TEST_F(PropagationTest, NewDataOnABaseReachesEachDerivedSubscriberOnceAfterItsCalculation)
{
    const std::vector<intptr_t> derived = DerivedItems(2);
    const intptr_t base = BaseHandle();
    ASSERT_NE(base, 0);
    Subscribe(derived[0], 11);
    Subscribe(derived[1], 22);
    // Both users are read before the callback is set, since calculations is keyed by user.
    const int32_t user0 = OwnedByHandle(derived[0])->user, user1 = OwnedByHandle(derived[1])->user;
    std::vector<std::pair<size_t, size_t>> calculatedBefore;
    // Each delivery snapshots how often each derived item has been calculated so far. The expected
    // {{1,0},{1,1}} means item 0 was calculated before its subscriber heard of it, and item 1 only
    // after that, just before its own delivery.
    onNewData = [&](const NewDataRecord&) {
        calculatedBefore.emplace_back(calculations[user0].size(), calculations[user1].size());
    };
    // Cleared so calculations made while creating and subscribing do not count.
    calculations.clear();

    // The three words 6, 70 and 80 must come back at offsets 1304, 1308 and 1312 of each record,
    // and 6 is the argument each calculation gets.
    ChangeRecord change {6, 70, 80};
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, base, reinterpret_cast<intptr_t>(&change)), 0);
    ASSERT_EQ(newData.size(), 2u);
    // Delivery i belongs to derived[i], so deliveries follow creation order; the subscription ids
    // 11 and 22 tell them apart.
    for (size_t i = 0; i < 2; ++i) {
        const NewDataRecord& r = newData[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(rawAt<intptr_t>(&r, 1284), derived[i]);
        EXPECT_EQ(rawAt<intptr_t>(&r, 1292), subscriber);
        EXPECT_EQ(rawAt<int32_t>(&r, 1300), i == 0 ? 11 : 22);
        EXPECT_EQ(rawAt<int32_t>(&r, 1304), 6);
        EXPECT_EQ(rawAt<int32_t>(&r, 1308), 70);
        EXPECT_EQ(rawAt<int32_t>(&r, 1312), 80);
        // The description travels in every record: the symbol as UTF-16 of up to 255 characters,
        // then the char and period words at offsets 765 and 766.
        EXPECT_EQ(utf16At(&r, 0, 255), QStringLiteral("EURUSD"));
        EXPECT_EQ(rawAt<char>(&r, 765), 'I');
        EXPECT_EQ(rawAt<int32_t>(&r, 766), 5);
    }
    // Each derived item was calculated once, with the change's mode word, before its subscriber
    // heard of it; the base's own function was not called.
    EXPECT_EQ(calculatedBefore, (std::vector<std::pair<size_t, size_t>> {{1, 0}, {1, 1}}));
    EXPECT_EQ(calculations[user0], std::vector<int32_t>({6}));
    EXPECT_EQ(calculations[user1], std::vector<int32_t>({6}));
    EXPECT_TRUE(calculations[OwnedByHandle(base)->user].empty());
}

TEST_F(PropagationTest, MergedStatesOfDependantsFollowTheMergeRules)
{
    struct Case {
        std::vector<MergedStateRecord> answers;
        MergedStateRecord expected;
    };
    // Each case queues one state answer per derived item and gives the single record the base must
    // report. In the first case, answers in states 0, 4 and 2 merge to state 2 with first 3 and
    // last 12.
    const std::vector<Case> cases = {
        {{{0, 5, 9, 0}, {4, 3, 12, 0}, {2, 0, 0, 0}}, {2, 3, 12, 0}},
        {{{3, 0, 0, 0}, {4, 7, 20, 0}}, {4, 7, 20, 1}},
        {{{3, 0, 0, 0}, {1, 4, 8, 1}}, {1, 4, 8, 1}},
        {{{1, 6, 9, 0}, {1, 2, 50, 0}}, {1, 2, 9, 0}},
        {{{2, 6, 9, 0}, {0, 1, 90, 1}}, {2, 1, 90, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers.size());
        // A fresh core per case, so every case builds its own base and derived items.
        StopCore();
        StartCore();
        const std::vector<intptr_t> derived = DerivedItems(int(c.answers.size()));
        reports.clear();
        CaptureReports(MSG_ITEM_REPORT_STATE);
        stateAnswers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(Send(MSG_ITEM_REPORT_STATE, derived[0]), 0); // walks to the base, which reports
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].state, c.expected.state);
        // Widened to int64_t so the comparison and its failure output do not depend on the fields'
        // own type.
        EXPECT_EQ(int64_t(reports[0].first), int64_t(c.expected.first));
        EXPECT_EQ(int64_t(reports[0].last), int64_t(c.expected.last));
        EXPECT_EQ(reports[0].flag, c.expected.flag);
        // Reset before the next restart so the capture does not run for the following case's
        // setup.
        override = nullptr;
    }
}

TEST_F(PropagationTest, ABaseWithoutDependantsReportsNothing)
{
    createMode = 0;
    const intptr_t item = Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5));
    EXPECT_EQ(Send(MSG_ITEM_REPORT_STATE, item), 0);
    // A report-state message on an item created with createMode 0 sends nothing to the owner
    // module.
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_REPORT_STATE), 0u);
}

TEST_F(PropagationTest, LastUnsubscribePurgesTheDerivedItemAndItsBase)
{
    const intptr_t derived = DerivedItems(1)[0];
    const intptr_t base = BaseHandle();
    const int32_t derivedUser = OwnedByHandle(derived)->user, baseUser = OwnedByHandle(base)->user;
    Subscribe(derived, 5);
    Subscribe(derived, 6);
    // With one of two subscribers left, neither the derived item nor its base is purged.
    Unsubscribe(derived, 5);
    EXPECT_TRUE(Live(derived));
    EXPECT_TRUE(Live(base));
    Unsubscribe(derived, 6);
    EXPECT_FALSE(Live(derived));
    EXPECT_FALSE(Live(base));
    std::vector<intptr_t> destroyed;
    // Each destroyed message carries a user in its first word; sorting makes the check independent
    // of which of the two went first.
    for (const Received& r : Messages("DataOwner", MSG_ITEM_DESTROYED))
        destroyed.push_back(r.first);
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<intptr_t> {std::min(derivedUser, baseUser), std::max(derivedUser, baseUser)}));
    // The chain root reported with 3162 before the purge.
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_REPORT_STATE_ON_UNLINK), 1u);
    // The derived item and its base were the only items, so the store is empty.
    EXPECT_EQ(core->DataStore().Count(), 0);
}

TEST_F(PropagationTest, ABaseStaysWhileAnotherDerivedItemUsesIt)
{
    const std::vector<intptr_t> derived = DerivedItems(2);
    const intptr_t base = BaseHandle();
    Subscribe(derived[0], 1);
    Subscribe(derived[1], 2);
    // The last unsubscribe purges at once here, with no purge message sent.
    Unsubscribe(derived[0], 1);
    EXPECT_FALSE(Live(derived[0]));
    EXPECT_TRUE(Live(base));
    EXPECT_TRUE(Live(derived[1]));
    // Data still flows to the remaining item.
    ChangeRecord change {0, 0, 0};
    Send(MSG_ITEM_NEW_DATA, base, reinterpret_cast<intptr_t>(&change));
    ASSERT_EQ(newData.size(), 1u);
    // Only the remaining item's subscriber, id 2, gets a delivery.
    EXPECT_EQ(rawAt<int32_t>(&newData[0], 1300), 2);
}

TEST_F(PropagationTest, SourceChangeMovesADerivedItemToANewBaseAndPurgesTheOld)
{
    const intptr_t derived = DerivedItems(1)[0];
    const intptr_t oldBase = BaseHandle();
    Subscribe(derived, 3);
    DataDescriptor wanted = Descriptor(QStringLiteral("GBPUSD"), "Middle", 'I', 5);
    EXPECT_EQ(Send(MSG_ITEM_SET_SOURCE, derived, reinterpret_cast<intptr_t>(&wanted)), 0);
    EXPECT_TRUE(Live(derived));
    // The old base lost its only derived item when the source moved, so it is purged.
    EXPECT_FALSE(Live(oldBase));
    DataDescriptor now {};
    EXPECT_EQ(Send(MSG_ITEM_GET_DESCRIPTOR, derived, reinterpret_cast<intptr_t>(&now)), 0);
    EXPECT_EQ(utf16At(&now, 0, 255), QStringLiteral("GBPUSD"));
    // Owner and subscriber modules each hear of the change exactly once.
    EXPECT_EQ(Count("DataOwner", MSG_ITEM_SET_SOURCE), 1u);
    EXPECT_EQ(Count("DataSubscriber", MSG_ITEM_SET_SOURCE), 1u);
    // The subscriber heard of the change and got new data from the item.
    ASSERT_FALSE(newData.empty());
    EXPECT_EQ(rawAt<intptr_t>(&newData.back(), 1284), derived);
    // The same description again changes nothing.
    const size_t before = received.size();
    EXPECT_EQ(Send(MSG_ITEM_SET_SOURCE, derived, reinterpret_cast<intptr_t>(&wanted)), 0);
    EXPECT_EQ(received.size(), before);
}

TEST_F(PropagationTest, ReloadedInputsAreReadAgainAndSubscribersHearOfIt)
{
    const intptr_t item = DerivedItems(1)[0];
    Subscribe(item, 1);
    Subscribe(item, 2);
    OwnedItem* ownedItem = OwnedByHandle(item);
    // A stack entry is pushed into the owned inputs and the store holds on to it, so it is popped
    // and the inputs reloaded before extra goes out of scope.
    OwnerInputEntry extra {};
    extra.descriptor = ownedItem->descriptor;
    extra.item = 1;
    ownedItem->inputs.push_back(&extra);
    std::vector<int32_t> secondWords;
    override = [&](const char* module, int id, intptr_t, intptr_t second) {
        if (std::string(module) == "DataSubscriber" && id == MSG_ITEM_RELOAD_INPUTS)
            secondWords.push_back(rawAt<int32_t>(reinterpret_cast<const void*>(second), 4));
        return INT32_MIN;
    };
    int32_t record[2] = {9, 9};
    // The record starts as {9, 9} so the reset of its second word to 0 is visible.
    EXPECT_EQ(Send(MSG_ITEM_RELOAD_INPUTS, item, reinterpret_cast<intptr_t>(record)), 0);
    int32_t count = 0;
    Send(MSG_ITEM_GET_INPUT_COUNT, item, reinterpret_cast<intptr_t>(&count));
    // The original input plus extra.
    EXPECT_EQ(count, 2);
    // Reloading wrote the item's handle into the new entry.
    EXPECT_EQ(rawAt<intptr_t>(&extra, 1284), item);
    EXPECT_EQ(secondWords, (std::vector<int32_t> {1, 0}));
    EXPECT_EQ(record[1], 0);
    // The entry of position 2, and none of position 3.
    OwnerInputEntry* found = nullptr;
    // Positions start at 1. Position 2 is extra, the second entry; position 3 is past the count of
    // 2, so found becomes null and the record's first word 0.
    InputByNumberRecord byNumber {2, reinterpret_cast<intptr_t>(&found)};
    Send(MSG_ITEM_GET_INPUT, item, reinterpret_cast<intptr_t>(&byNumber));
    EXPECT_EQ(found, &extra);
    byNumber.n = 3;
    Send(MSG_ITEM_GET_INPUT, item, reinterpret_cast<intptr_t>(&byNumber));
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(rawAt<int32_t>(&byNumber, 0), 0);
    int32_t index = 0;
    // The lookup takes the entry itself as first argument and answers its position, 2.
    Send(MSG_ITEM_GET_INPUT_INDEX, &extra, reinterpret_cast<intptr_t>(&index));
    EXPECT_EQ(index, 2);
    ownedItem->inputs.pop_back();
    Send(MSG_ITEM_RELOAD_INPUTS, item, reinterpret_cast<intptr_t>(record)); // the store lets go of extra
}

TEST_F(PropagationTest, AnItemNeverBecomesASourceOfItself)
{
    const intptr_t derived = DerivedItems(1)[0];
    // The stand-alone item takes the derived item as its input, so letting the derived item take
    // it back as a source would close a loop.
    const intptr_t combined = StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {derived});
    // The derived item asked to take the stand-alone item built on it as a source: refused, so
    // new data still ends after one round.
    OwnerInputEntry* combinedEntry = OwnedByHandle(combined)->inputs.front();
    InputListRecord list {1, reinterpret_cast<intptr_t>(&combinedEntry)};
    // Both refused requests still answer 0.
    EXPECT_EQ(Send(MSG_ITEM_ADD_OWNER_DPA, derived, reinterpret_cast<intptr_t>(&list)), 0);
    InputListRecord self {1, reinterpret_cast<intptr_t>(&combinedEntry)};
    EXPECT_EQ(Send(MSG_ITEM_ADD_OWNER_DPA, combined, reinterpret_cast<intptr_t>(&self)), 0);
    Subscribe(combined, 1);
    ChangeRecord change {0, 0, 0};
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, derived, reinterpret_cast<intptr_t>(&change)), 0);
    // One delivery only: a loop would make new data travel round again.
    EXPECT_EQ(newData.size(), 1u);
    int32_t depth = rawAt<int32_t>(combinedEntry, 1356);
    EXPECT_EQ(depth, 2);
}

TEST_F(PropagationTest, ForwardedRecordsCarryTheOwnersWordAndAnswer)
{
    const intptr_t derived = DerivedItems(1)[0];
    const int32_t user = OwnedByHandle(derived)->user;
    std::vector<char> seen;
    override = [&](const char* module, int id, intptr_t first, intptr_t) {
        if (std::string(module) == "DataOwner" && id == MSG_ITEM_RECORD_TO_OWNER_A)
            seen.assign(reinterpret_cast<const char*>(first), reinterpret_cast<const char*>(first) + sizeof(ForwardRecord16));
        if (std::string(module) == "DataOwner" && id == MSG_ITEM_OWNER_REQUEST_FORWARDED)
            return 31;
        return INT32_MIN;
    };
    ForwardRecord16 record {};
    record.item = derived;
    // Twelve bytes: eleven letters and the terminating zero.
    std::memcpy(record.data, "abcdefghijk", 12);
    EXPECT_EQ(Send(MSG_ITEM_RECORD_TO_OWNER_A, &record), 0);
    ASSERT_EQ(seen.size(), sizeof(ForwardRecord16));
    // The store replaced the record's first word, the item handle, with the owner's user before
    // forwarding; the data from offset 8 arrives unchanged.
    EXPECT_EQ(rawAt<intptr_t>(seen.data(), 0), intptr_t(user));
    EXPECT_EQ(std::memcmp(seen.data() + 8, "abcdefghijk", 12), 0);
    // The owner's answer, 31, is passed back as the result of the request.
    EXPECT_EQ(Send(MSG_ITEM_OWNER_REQUEST, derived, 0), 31);
}

} // namespace
