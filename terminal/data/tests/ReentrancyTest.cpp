// Owners, subscribers and line studies that change the store from inside its callbacks. These
// tests are the ones to run under AddressSanitizer: nothing may be used after it is freed.
#include "DataTestCore.h"

namespace {

class ReentrancyTest : public DataStoreTest {
protected:
    std::vector<intptr_t> DerivedItems(int count)
    {
        std::vector<intptr_t> items;
        for (int i = 0; i < count; ++i)
            items.push_back(Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5)));
        return items;
    }
    intptr_t BaseHandle() const
    {
        for (const OwnedItem& item : owned)
            if (item.kind == ITEM_KIND_BASE)
                return item.handle;
        return 0;
    }
};

TEST_F(ReentrancyTest, OwnerUnsubscribesPurgesAndCreatesInsideItsCalculation)
{
    const std::vector<intptr_t> derived = DerivedItems(3);
    const intptr_t base = BaseHandle();
    for (size_t i = 0; i < derived.size(); ++i)
        Subscribe(derived[i], int32_t(i + 1));
    const int32_t firstUser = OwnedByHandle(derived[0])->user;
    intptr_t madeInside = 0;
    bool done = false;
    onCalculate = [&](int32_t user, int32_t) {
        if (done || user != firstUser)
            return;
        done = true;
        // The other two derived items lose their only subscriber and a purge is asked for while
        // the store is still walking the base's dependants.
        Unsubscribe(derived[1], 2);
        Unsubscribe(derived[2], 3);
        EXPECT_EQ(Send(MSG_STORE_PURGE_UNUSED), 0);
        EXPECT_TRUE(Live(derived[1])); // not before the outermost message ends
        madeInside = Create(Descriptor(QStringLiteral("USDCHF"), "Bid", 'I', 1));
        EXPECT_NE(madeInside, 0);
        Subscribe(madeInside, 4);
    };
    ChangeRecord change {0, 0, 0};
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, base, reinterpret_cast<intptr_t>(&change)), 0);
    EXPECT_TRUE(done);
    // The purge asked for mid-pass ran when the message ended, on the store as the pass saw it:
    // the items that lost their subscribers meanwhile go with the next purge.
    EXPECT_TRUE(Live(derived[0]));
    EXPECT_TRUE(Live(base));
    EXPECT_TRUE(Live(madeInside));
    EXPECT_TRUE(Live(derived[1]));
    EXPECT_EQ(Send(MSG_STORE_PURGE_UNUSED), 0);
    EXPECT_FALSE(Live(derived[1]));
    EXPECT_FALSE(Live(derived[2]));
    EXPECT_TRUE(Live(derived[0]));
    EXPECT_TRUE(Live(madeInside));
    // The first subscriber still got its data; the ones who left mid-pass got nothing after.
    ASSERT_GE(newData.size(), 1u);
    EXPECT_EQ(rawAt<int32_t>(&newData[0], 1300), 1);
    for (const NewDataRecord& r : newData)
        EXPECT_NE(rawAt<int32_t>(&r, 1300), 3);
}

TEST_F(ReentrancyTest, SubscriberLeavingInsideNewDataIsRemovedWhenThePassEnds)
{
    const intptr_t derived = DerivedItems(1)[0];
    Subscribe(derived, 1);
    Subscribe(derived, 2);
    onNewData = [&](const NewDataRecord& r) {
        Unsubscribe(derived, 1);
        Unsubscribe(derived, 2);
        EXPECT_TRUE(Live(rawAt<intptr_t>(&r, 1284)));
    };
    ChangeRecord change {0, 0, 0};
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, derived, reinterpret_cast<intptr_t>(&change)), 0);
    // The first delivery unsubscribed both: the second subscriber heard nothing.
    EXPECT_EQ(newData.size(), 1u);
    // The item stays until the next purge, then goes with its base.
    EXPECT_TRUE(Live(derived));
    onNewData = nullptr;
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, derived, reinterpret_cast<intptr_t>(&change)), 0);
    EXPECT_EQ(newData.size(), 1u);
    EXPECT_EQ(Send(MSG_STORE_PURGE_UNUSED), 0);
    EXPECT_FALSE(Live(derived));
    EXPECT_EQ(core->DataStore().Count(), 0);
}

TEST_F(ReentrancyTest, OwnerPurgingTheItemBeingCalculatedFromItsOwnFunction)
{
    // A stand-alone item with no subscriber over a derived item: the owner unsubscribes the
    // derived item's only subscriber and purges while the stand-alone item is being calculated.
    const intptr_t derived = DerivedItems(1)[0];
    Subscribe(derived, 1);
    const intptr_t combined = StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {derived});
    const int32_t combinedUser = OwnedByHandle(combined)->user;
    Subscribe(combined, 9);
    onCalculate = [&](int32_t user, int32_t) {
        if (user != combinedUser)
            return;
        Unsubscribe(combined, 9);
        Unsubscribe(derived, 1);
        Send(MSG_STORE_PURGE_UNUSED);
    };
    ChangeRecord change {1, 0, 0};
    EXPECT_EQ(Send(MSG_ITEM_NEW_DATA, BaseHandle(), reinterpret_cast<intptr_t>(&change)), 0);
    EXPECT_EQ(Send(MSG_STORE_PURGE_UNUSED), 0);
    EXPECT_EQ(core->DataStore().Count(), 0);
}

TEST_F(ReentrancyTest, LineStudyRemovedWhileStudiesAreCalledGoesAfterTheCall)
{
    const intptr_t derived = DerivedItems(1)[0];
    Subscribe(derived, 1);
    const intptr_t first = AddStudy(derived, "Trend");
    const intptr_t second = AddStudy(derived, "Fibo");
    bool removed = false;
    onCalculate = [&](int32_t, int32_t) {};
    override = [&](const char*, int, intptr_t, intptr_t) { return INT32_MIN; };
    // The first study's call removes both studies.
    size_t callsBefore = studyCalls.size();
    onNewData = nullptr;
    auto remove = [&] {
        if (removed)
            return;
        removed = true;
        Send(MSG_ITEM_REMOVE_LINE_STUDY, derived, first);
        Send(MSG_ITEM_REMOVE_LINE_STUDY, derived, second);
        EXPECT_EQ(Count("DataStudy", MSG_LINE_STUDY_DESTROYED), 0u);
    };
    onCalculate = [&](int32_t user, int32_t) {
        if (user == OwnedByHandle(derived)->user)
            remove();
    };
    // Calculation of the derived item calls its studies after its function.
    EXPECT_EQ(Send(MSG_ITEM_CALCULATE, derived, 2), 0);
    EXPECT_TRUE(removed);
    EXPECT_EQ(studyCalls.size(), callsBefore); // both were marked before their turn
    const auto destroyed = Messages("DataStudy", MSG_LINE_STUDY_DESTROYED);
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0].first, first);
    EXPECT_EQ(destroyed[1].first, second);
    LineStudyCountRecord count {};
    Send(MSG_ITEM_GET_LINE_STUDY_COUNT, derived, reinterpret_cast<intptr_t>(&count));
    EXPECT_EQ(count.count, 0);
}

TEST_F(ReentrancyTest, GraphChangesFromInsideEveryKindOfPass)
{
    // Each action runs once, from inside a callback of a pass over a base with two derived
    // items (each with a subscriber, a stand-alone item over the first, a line study on it).
    struct Action {
        const char* what;
        std::function<void(ReentrancyTest&, const std::vector<intptr_t>&)> run;
    };
    const std::vector<Action> actions = {
        {"source change", [](ReentrancyTest& t, const std::vector<intptr_t>& d) {
             DataDescriptor other = Descriptor(QStringLiteral("GBPUSD"), "Middle", 'I', 5);
             t.Send(MSG_ITEM_SET_SOURCE, d[1], reinterpret_cast<intptr_t>(&other));
         }},
        {"unsubscribe all and purge", [](ReentrancyTest& t, const std::vector<intptr_t>& d) {
             t.Unsubscribe(d[0], 1);
             t.Unsubscribe(d[1], 2);
             t.Unsubscribe(d[2], 3);
             t.Send(MSG_STORE_PURGE_UNUSED);
         }},
        {"recalculate and refresh all", [](ReentrancyTest& t, const std::vector<intptr_t>&) {
             t.Send(MSG_STORE_RECALCULATE_ALL, 0, 0);
             t.Send(MSG_STORE_REFRESH_ALL);
         }},
        {"broadcast", [](ReentrancyTest& t, const std::vector<intptr_t>& d) {
             ItemBroadcastRecord record {0, d[0]};
             t.Send(MSG_ITEM_BROADCAST, &record);
         }},
        {"drop study and reload", [](ReentrancyTest& t, const std::vector<intptr_t>& d) {
             t.Send(MSG_ITEM_DROP_LINE_STUDY, d[0], t.nextStudy - 1);
             int32_t record[2] = {0, 0};
             t.Send(MSG_ITEM_RELOAD_INPUTS, d[0], reinterpret_cast<intptr_t>(record));
         }},
    };
    struct Trigger {
        const char* what;
        int id;
    };
    for (const Trigger trigger : {Trigger {"new data", MSG_ITEM_NEW_DATA}, Trigger {"calculate", MSG_ITEM_CALCULATE},
                                  Trigger {"tree", MSG_ITEM_NOTIFY_TREE_A}, Trigger {"state", MSG_ITEM_REPORT_STATE}}) {
        for (const Action& action : actions) {
            SCOPED_TRACE(std::string(trigger.what) + ": " + action.what);
            StopCore();
            StartCore();
            std::vector<intptr_t> items = DerivedItems(2);
            const intptr_t base = BaseHandle();
            items.push_back(StandAlone(Descriptor(QStringLiteral("MA"), "Middle", 'I', 5), {items[0]}));
            Subscribe(items[0], 1);
            Subscribe(items[1], 2);
            Subscribe(items[2], 3);
            AddStudy(items[0], "Line");
            bool ran = false;
            auto once = [&] {
                if (ran)
                    return;
                ran = true;
                action.run(*this, items);
            };
            onCalculate = [&](int32_t, int32_t) { once(); };
            onNewData = [&](const NewDataRecord&) { once(); };
            override = [&](const char* module, int id, intptr_t, intptr_t) {
                if ((std::string(module) == "DataSubscriber" && id == MSG_ITEM_NOTIFY_TREE_A) ||
                    (std::string(module) == "DataOwner" && id == MSG_ITEM_ASK_OWNER_STATE))
                    once();
                return INT32_MIN;
            };
            ChangeRecord change {1, 0, 0};
            const intptr_t target = trigger.id == MSG_ITEM_REPORT_STATE ? items[2] : base;
            Send(trigger.id, target, trigger.id == MSG_ITEM_NEW_DATA ? reinterpret_cast<intptr_t>(&change) : 1);
            EXPECT_TRUE(ran);
            onCalculate = nullptr;
            onNewData = nullptr;
            override = nullptr;
            // The store is whole afterwards: a purge and a second round run through.
            Send(MSG_STORE_PURGE_UNUSED);
            for (intptr_t handle : core->DataStore().Handles())
                Send(MSG_ITEM_NEW_DATA, handle, reinterpret_cast<intptr_t>(&change));
        }
    }
}

TEST_F(ReentrancyTest, DeletedItemsHandleStaysUnknownAfterNewItemsAreMade)
{
    const intptr_t derived = DerivedItems(1)[0];
    Subscribe(derived, 1);
    Unsubscribe(derived, 1);
    ASSERT_FALSE(Live(derived));
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(Create(Descriptor(QStringLiteral("EURUSD"), "Middle", 'I', 5 + i)), derived);
    EXPECT_FALSE(Live(derived));
    EXPECT_EQ(Number(derived), -1);
}

} // namespace
